# 64-bit MIPS Linux, little-endian, n64 ABI, run under qemu-user.
include(${CMAKE_CURRENT_LIST_DIR}/shared.cmake)
stack_probe_linux_target(mips64 mips64el-linux-gnuabi64 qemu-mips64el)
# With the default frame flags gcc stores once in each 4 KiB page of a large
# frame, from its top down, before it moves the stack pointer past the frame.
