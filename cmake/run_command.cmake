# The words that run this build's program here as its tests run it, one a
# line, into run-command.txt in the build tree: the cross-compiling
# emulator's (qemu-user with the target's libraries and the guest stack of
# the reservation, or Wine through cmake/wine-run.sh), then the program.
# tools/run.sh reads it. Where the emulator was not found, only the program.
set(stack_probe_run_words "")
foreach(word IN LISTS CMAKE_CROSSCOMPILING_EMULATOR)
  string(APPEND stack_probe_run_words "${word}\n")
endforeach()
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/run-command.txt
     CONTENT "${stack_probe_run_words}$<TARGET_FILE:stack-probe>\n")
