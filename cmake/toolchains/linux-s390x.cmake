# IBM Z Linux (64-bit, big-endian), built with Debian's cross compiler
# (Debian: g++-s390x-linux-gnu). The tests run it under qemu-user (Debian:
# qemu-user) with the target's libraries and a guest stack of the reservation:
# the emulator maps the guest's stack before the program starts, so there the
# program's own stack limit does not size it.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CMAKE_C_COMPILER s390x-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/s390x-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# gcc moves the stack pointer down one 4 KiB page at a time and reads the
# new page (cg), from the frame's top down.
set(STACK_PROBE_FRAME_FLAGS -fstack-clash-protection)
find_program(STACK_PROBE_QEMU qemu-s390x)
set(CMAKE_CROSSCOMPILING_EMULATOR ${STACK_PROBE_QEMU} -L /usr/s390x-linux-gnu
                                  -s ${STACK_PROBE_RESERVATION})
