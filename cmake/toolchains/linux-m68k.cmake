# Motorola 68000-family Linux (32-bit, big-endian), run under qemu-user.
include(${CMAKE_CURRENT_LIST_DIR}/shared.cmake)
stack_probe_linux_target(m68k m68k-linux-gnu qemu-m68k)
# gcc 12 cannot probe a frame page by page here: it takes
# -fstack-clash-protection without a word and sets up a level's frame in one
# step (addal #-52496,%sp). The probe touches each page itself.
set(STACK_PROBE_TARGET_TOUCH_PAGES ON)
