# 64-bit RISC-V Linux, run under qemu-user.
include(${CMAKE_CURRENT_LIST_DIR}/shared.cmake)
stack_probe_linux_target(riscv64 riscv64-linux-gnu qemu-riscv64)
