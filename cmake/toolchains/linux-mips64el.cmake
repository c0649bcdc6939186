# 64-bit MIPS Linux, little-endian, n64 ABI, built with Debian's cross
# compiler (Debian: g++-mips64el-linux-gnuabi64). The tests run it under
# qemu-user (Debian: qemu-user) with the target's libraries and a guest stack
# of the reservation: the emulator maps the guest's stack before the program
# starts, so there the program's own stack limit does not size it.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR mips64)
set(CMAKE_C_COMPILER mips64el-linux-gnuabi64-gcc)
set(CMAKE_CXX_COMPILER mips64el-linux-gnuabi64-g++)
set(CMAKE_FIND_ROOT_PATH /usr/mips64el-linux-gnuabi64)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# gcc stores once in each 4 KiB page of a large frame, from its top down,
# before it moves the stack pointer past the frame.
set(STACK_PROBE_FRAME_FLAGS -fstack-clash-protection)
find_program(STACK_PROBE_QEMU qemu-mips64el)
set(CMAKE_CROSSCOMPILING_EMULATOR ${STACK_PROBE_QEMU} -L /usr/mips64el-linux-gnuabi64
                                  -s ${STACK_PROBE_RESERVATION})
