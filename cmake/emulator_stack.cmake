# An emulator that takes the guest's stack size (qemu-user's -s) gets the
# reservation: it maps the guest's stack before the program starts, so there
# the program's own stack limit does not size it. Read by CMakeLists.txt and
# by tools/draw-docs.sh, which runs the programs the way the tests do.
if(STACK_PROBE_TARGET_EMULATOR_STACK AND CMAKE_CROSSCOMPILING_EMULATOR)
  list(APPEND CMAKE_CROSSCOMPILING_EMULATOR ${STACK_PROBE_TARGET_EMULATOR_STACK}
       ${STACK_PROBE_RESERVATION})
endif()
