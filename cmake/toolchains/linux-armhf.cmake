# 32-bit ARM Linux, hard-float, built with Debian's cross compiler (Debian:
# g++-arm-linux-gnueabihf). The tests run it under qemu-user (Debian:
# qemu-user) with the target's libraries and a guest stack of the reservation:
# the emulator maps the guest's stack before the program starts, so there the
# program's own stack limit does not size it.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabihf)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# gcc stores once in each 4 KiB page of a large frame, from its top down,
# before it moves the stack pointer past the frame in one step.
set(STACK_PROBE_FRAME_FLAGS -fstack-clash-protection)
find_program(STACK_PROBE_QEMU qemu-arm)
set(CMAKE_CROSSCOMPILING_EMULATOR ${STACK_PROBE_QEMU} -L /usr/arm-linux-gnueabihf
                                  -s ${STACK_PROBE_RESERVATION})
