# Motorola 68000-family Linux (32-bit, big-endian), run under qemu-user.
include(${CMAKE_CURRENT_LIST_DIR}/shared.cmake)
stack_probe_linux_target(m68k m68k-linux-gnu qemu-m68k)
