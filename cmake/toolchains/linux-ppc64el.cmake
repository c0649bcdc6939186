# 64-bit POWER Linux, little-endian, run under qemu-user.
include(${CMAKE_CURRENT_LIST_DIR}/shared.cmake)
stack_probe_linux_target(ppc64le powerpc64le-linux-gnu qemu-ppc64le)
# With the default frame flags gcc moves the stack pointer down one 4 KiB page
# at a time with a store of the back chain (stdu), from the frame's top down.
