# 64-bit RISC-V Linux, run under qemu-user.
include(${CMAKE_CURRENT_LIST_DIR}/shared.cmake)
stack_probe_linux_target(riscv64 riscv64-linux-gnu qemu-riscv64)
# gcc 12 cannot probe a frame page by page here: it accepts
# -fstack-clash-protection and ignores it, and sets up a level's frame in one
# step of the stack pointer. The probe touches each page itself.
set(STACK_PROBE_TARGET_TOUCH_PAGES ON)
