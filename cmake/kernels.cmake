# Tests that boot each target's own Debian 12 kernel under qemu-system and
# run its release-built probe there (tests/kernels/boot.sh): one test per
# target whose Kernel field in cmake/targets.txt names a kernel.
if(NOT STACK_PROBE_KERNELS)
  return()
endif()

execute_process(COMMAND sh ${PROJECT_SOURCE_DIR}/tools/targets.sh Kernel
                OUTPUT_VARIABLE kernel_fields COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" kernel_fields "${kernel_fields}")
foreach(line IN LISTS kernel_fields)
  if(NOT line MATCHES "^([^ ]+) (.+)$" OR CMAKE_MATCH_2 STREQUAL "-")
    continue()
  endif()
  set(target ${CMAKE_MATCH_1})
  execute_process(COMMAND sh ${PROJECT_SOURCE_DIR}/tools/targets.sh Debian-Arch ${target}
                  OUTPUT_VARIABLE arch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  add_test(NAME kernel_${arch}
           COMMAND sh ${PROJECT_SOURCE_DIR}/tests/kernels/boot.sh ${arch}
                   ${CMAKE_CURRENT_BINARY_DIR}/kernels/${arch})
  # The boot itself is bounded by boot.sh; this leaves room for the
  # release build and a first download.
  set_tests_properties(kernel_${arch} PROPERTIES TIMEOUT 1200)
endforeach()
