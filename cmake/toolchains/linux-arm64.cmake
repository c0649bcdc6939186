# 64-bit ARM Linux, run under qemu-user.
include(${CMAKE_CURRENT_LIST_DIR}/shared.cmake)
stack_probe_linux_target(aarch64 aarch64-linux-gnu qemu-aarch64)
# gcc assumes a 64 KiB guard region below the stack here, and so would set up
# a frame of less than that (a level's 52 KiB) in one step. With a guard of
# 4 KiB it steps the stack pointer down and stores once per page instead.
if(STACK_PROBE_COMPILER STREQUAL "gcc")
  set(STACK_PROBE_TARGET_FRAME_FLAGS --param=stack-clash-protection-guard-size=12)
endif()
