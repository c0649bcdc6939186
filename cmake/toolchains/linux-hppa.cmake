# PA-RISC Linux (32-bit, big-endian), run under qemu-user. Its stack grows
# toward higher addresses.
include(${CMAKE_CURRENT_LIST_DIR}/shared.cmake)
stack_probe_linux_target(hppa hppa-linux-gnu qemu-hppa)
# gcc probes no frame where the stack grows upward (it warns that
# -fstack-clash-protection is not supported there) and sets up a level's
# frame in one step. The probe touches each page itself, from the bottom up.
# gcc has no stack protector here.
set(STACK_PROBE_TARGET_TOUCH_PAGES ON)
set(STACK_PROBE_TARGET_STACK_GROWS_UP ON)
