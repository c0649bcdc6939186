# Tests that boot a target's own Debian 12 kernel under qemu-system and run
# its probe there (tests/kernels/boot.sh), one test kernel_ARCH per target:
#   - the kernels configuration (STACK_PROBE_KERNELS): every target whose
#     Kernel field in cmake/targets.txt names a kernel, each from its own
#     release build, and after them all kernel_table_holds_the_runs, the
#     table of docs/targets.md against their runs;
#   - a target's own configuration, where its programs run under qemu-user
#     and the list names a kernel of its architecture (a clang twin's is its
#     gcc twin's): that architecture's, from the probe this build makes. qemu-user maps the stack itself, so the situations
#     the kernel's runs hold (the held runs of tests/kernels/init that bear
#     a situation's name) are left out of that build's own situations:
#     STACK_PROBE_OWN_KERNEL_SITUATIONS lists them for the tests.
include(${PROJECT_SOURCE_DIR}/cmake/targets.cmake)
set(STACK_PROBE_OWN_KERNEL_SITUATIONS "")

function(stack_probe_kernel_test target)
  execute_process(COMMAND sh ${PROJECT_SOURCE_DIR}/tools/targets.sh Debian-Arch ${target}
                  OUTPUT_VARIABLE arch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND sh ${PROJECT_SOURCE_DIR}/tools/targets.sh Kernel-Boot ${target}
                  OUTPUT_VARIABLE boot OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND sh ${PROJECT_SOURCE_DIR}/tools/targets.sh Kernel-Qemu-Package ${target}
                  OUTPUT_VARIABLE package OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX REPLACE " .*" "" qemu "${boot}")
  find_program(qemu_${arch} ${qemu} PATHS ENV PATH NO_DEFAULT_PATH NO_CACHE)
  if(NOT qemu_${arch})
    message(STATUS "kernel_${arch} will fail: ${qemu} is not installed (Debian package ${package}, "
                   "sh tools/setup.sh test)")
  endif()
  add_test(NAME kernel_${arch}
           COMMAND sh ${PROJECT_SOURCE_DIR}/tests/kernels/boot.sh ${arch}
                   ${CMAKE_CURRENT_BINARY_DIR}/kernels/${arch} ${ARGN})
  # The boot itself is bounded by boot.sh; this leaves room for a release
  # build and a first download.
  set_tests_properties(kernel_${arch} PROPERTIES TIMEOUT 1200)
  if(STACK_PROBE_KERNELS)
    set_tests_properties(kernel_${arch} PROPERTIES FIXTURES_SETUP kernel_boots)
  endif()
endfunction()

if(STACK_PROBE_KERNELS)
  execute_process(COMMAND sh ${PROJECT_SOURCE_DIR}/tools/targets.sh Kernel
                  OUTPUT_VARIABLE kernel_fields COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" kernel_fields "${kernel_fields}")
  foreach(line IN LISTS kernel_fields)
    if(line MATCHES "^([^ ]+) (.+)$" AND NOT CMAKE_MATCH_2 STREQUAL "-")
      stack_probe_kernel_test(${CMAKE_MATCH_1})
    endif()
  endforeach()
  # The table of docs/targets.md against the runs of every boot above, once
  # they are all done.
  add_test(NAME kernel_table_holds_the_runs
           COMMAND sh ${PROJECT_SOURCE_DIR}/tests/kernels/check_table.sh ${CMAKE_CURRENT_BINARY_DIR}/kernels
                   ${PROJECT_SOURCE_DIR}/docs/targets.md)
  set_tests_properties(kernel_table_holds_the_runs PROPERTIES FIXTURES_REQUIRED kernel_boots)
  add_test(NAME kernel_boot_ends_at_the_last_line
           COMMAND sh ${PROJECT_SOURCE_DIR}/tests/kernels/check_console_until_done.sh
                   ${PROJECT_SOURCE_DIR}/tests/kernels/console_until_done.sh)
  return()
endif()

stack_probe_target_field(Runs own_runs)
stack_probe_target_field(Debian-Arch own_arch)
# A native build for such a target (a Debian build daemon's) runs its
# situations itself.
if(NOT own_runs STREQUAL "qemu-user" OR NOT CMAKE_CROSSCOMPILING_EMULATOR)
  return()
endif()
# The kernel of this build's architecture: the one the paragraph of that
# architecture names (a clang twin's is its gcc twin's).
execute_process(COMMAND sh ${PROJECT_SOURCE_DIR}/tools/targets.sh --where Debian-Arch ${own_arch}
                OUTPUT_VARIABLE same_arch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" same_arch "${same_arch}")
set(kernel_target "")
foreach(candidate IN LISTS same_arch)
  execute_process(COMMAND sh ${PROJECT_SOURCE_DIR}/tools/targets.sh Kernel ${candidate}
                  OUTPUT_VARIABLE candidate_kernel OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(candidate_kernel AND NOT candidate_kernel STREQUAL "-")
    set(kernel_target ${candidate})
    break()
  endif()
endforeach()
if(NOT kernel_target)
  return()
endif()
stack_probe_kernel_test(${kernel_target} ${PROJECT_BINARY_DIR})
file(READ ${PROJECT_SOURCE_DIR}/tests/kernels/init init)
string(REGEX MATCHALL "(\n|; do )held [a-z0-9_]+ " held_runs "${init}")
foreach(run IN LISTS held_runs)
  string(REGEX REPLACE ".*held ([a-z0-9_]+) $" "\\1" name "${run}")
  list(APPEND STACK_PROBE_OWN_KERNEL_SITUATIONS ${name})
endforeach()
list(REMOVE_DUPLICATES STACK_PROBE_OWN_KERNEL_SITUATIONS)
