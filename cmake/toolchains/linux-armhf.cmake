# 32-bit ARM Linux, hard float, run under qemu-user.
include(${CMAKE_CURRENT_LIST_DIR}/shared.cmake)
stack_probe_linux_target(armv7l arm-linux-gnueabihf qemu-arm)
# With the default frame flags gcc stores once in each 4 KiB page of a large
# frame, from its top down, before it moves the stack pointer past the frame
# in one step.
