# PA-RISC Linux (32-bit, big-endian), run under qemu-user. Its stack grows
# toward higher addresses.
include(${CMAKE_CURRENT_LIST_DIR}/shared.cmake)
stack_probe_linux_target(hppa hppa-linux-gnu qemu-hppa)
set(STACK_PROBE_TARGET_STACK_GROWS_UP ON)
