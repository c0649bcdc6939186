# 64-bit POWER Linux, big-endian (ELFv1 ABI), run under qemu-user.
include(${CMAKE_CURRENT_LIST_DIR}/shared.cmake)
stack_probe_linux_target(ppc64 powerpc64-linux-gnu qemu-ppc64)
# With the default frame flags gcc moves the stack pointer down one 4 KiB page
# at a time with a store of the back chain (stdu), from the frame's top down.
