# 64-bit ARM Linux, built with Debian's cross compiler (Debian:
# g++-aarch64-linux-gnu). The tests run it under qemu-user (Debian: qemu-user)
# with the target's libraries and a guest stack of the reservation: the
# emulator maps the guest's stack before the program starts, so there the
# program's own stack limit does not size it.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# gcc assumes a 64 KiB guard region below the stack here, and so would set up
# a frame of less than that (a level's 52 KiB) in one step. With a guard of
# 4 KiB it steps the stack pointer down and stores once per page instead.
set(STACK_PROBE_FRAME_FLAGS -fstack-clash-protection
                            --param=stack-clash-protection-guard-size=12)
find_program(STACK_PROBE_QEMU qemu-aarch64)
set(CMAKE_CROSSCOMPILING_EMULATOR ${STACK_PROBE_QEMU} -L /usr/aarch64-linux-gnu
                                  -s ${STACK_PROBE_RESERVATION})
