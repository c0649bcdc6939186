# 32-bit MIPS Linux, big-endian, o32 ABI, run under qemu-user.
include(${CMAKE_CURRENT_LIST_DIR}/shared.cmake)
stack_probe_linux_target(mips mips-linux-gnu qemu-mips)
# With the default frame flags gcc stores once in each 4 KiB page of a large
# frame, from its top down, before it moves the stack pointer past the frame.
