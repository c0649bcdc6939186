# 32-bit ARM Linux, hard-float, run under qemu-user.
include(${CMAKE_CURRENT_LIST_DIR}/../cross-linux.cmake)
stack_probe_linux_target(armv7l arm-linux-gnueabihf qemu-arm)
# gcc stores once in each 4 KiB page of a large frame, from its top down,
# before it moves the stack pointer past the frame in one step.
set(STACK_PROBE_FRAME_FLAGS -fstack-clash-protection)
