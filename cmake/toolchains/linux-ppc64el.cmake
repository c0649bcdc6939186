# 64-bit POWER Linux, little-endian, built with Debian's cross compiler
# (Debian: g++-powerpc64le-linux-gnu). The tests run it under qemu-user
# (Debian: qemu-user) with the target's libraries and a guest stack of the
# reservation: the emulator maps the guest's stack before the program starts,
# so there the program's own stack limit does not size it.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(CMAKE_C_COMPILER powerpc64le-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER powerpc64le-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/powerpc64le-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# gcc moves the stack pointer down one 4 KiB page at a time with a store of
# the back chain (stdu), from the frame's top down.
set(STACK_PROBE_FRAME_FLAGS -fstack-clash-protection)
find_program(STACK_PROBE_QEMU qemu-ppc64le)
set(CMAKE_CROSSCOMPILING_EMULATOR ${STACK_PROBE_QEMU} -L /usr/powerpc64le-linux-gnu
                                  -s ${STACK_PROBE_RESERVATION})
