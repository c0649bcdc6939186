# 64-bit RISC-V Linux, run under qemu-user.
include(${CMAKE_CURRENT_LIST_DIR}/../cross-linux.cmake)
stack_probe_linux_target(riscv64 riscv64-linux-gnu qemu-riscv64)
# gcc 12 cannot probe a frame page by page here: it accepts
# -fstack-clash-protection and ignores it, and sets up a level's frame in one
# step of the stack pointer. The flag stays for compilers that can.
set(STACK_PROBE_FRAME_FLAGS -fstack-clash-protection)
set(STACK_PROBE_FRAMES_UNPROBED "gcc 12 sets up a large frame in one step on RISC-V")
