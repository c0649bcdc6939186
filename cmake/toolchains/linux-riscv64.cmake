# 64-bit RISC-V Linux, built with Debian's cross compiler (Debian:
# g++-riscv64-linux-gnu). The tests run it under qemu-user (Debian: qemu-user)
# with the target's libraries and a guest stack of the reservation: the
# emulator maps the guest's stack before the program starts, so there the
# program's own stack limit does not size it.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(CMAKE_C_COMPILER riscv64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER riscv64-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/riscv64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# gcc 12 cannot probe a frame page by page here: it accepts
# -fstack-clash-protection and ignores it, and sets up a level's frame in one
# step of the stack pointer. The flag stays for compilers that can.
set(STACK_PROBE_FRAME_FLAGS -fstack-clash-protection)
set(STACK_PROBE_FRAMES_UNPROBED "gcc 12 sets up a large frame in one step on RISC-V")
find_program(STACK_PROBE_QEMU qemu-riscv64)
set(CMAKE_CROSSCOMPILING_EMULATOR ${STACK_PROBE_QEMU} -L /usr/riscv64-linux-gnu
                                  -s ${STACK_PROBE_RESERVATION})
