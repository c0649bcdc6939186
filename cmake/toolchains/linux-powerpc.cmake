# 32-bit PowerPC Linux, big-endian, run under qemu-user.
include(${CMAKE_CURRENT_LIST_DIR}/shared.cmake)
stack_probe_linux_target(ppc powerpc-linux-gnu qemu-ppc)
# With the default frame flags gcc moves the stack pointer down one 4 KiB page
# at a time with a store of the back chain (stwu), from the frame's top down.
