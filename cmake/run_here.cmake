# How this build's programs run here for the tests, as the list of targets
# says (its Runs field, in stack_probe_runs): natively, under qemu-user or
# Wine (the emulator the toolchain file found), or only under the target's
# own kernel, which tests/kernels/run.sh boots under qemu-system for each
# test program (set here as the emulator). A build with tests that has no
# way to run its programs stops here, saying what to install; a build
# without tests runs nothing, and a target the list does not know is left
# to its toolchain file.
include(${CMAKE_CURRENT_LIST_DIR}/targets.cmake)
stack_probe_target_field(Runs stack_probe_runs OPTIONAL)
stack_probe_target_field(Target stack_probe_run_target OPTIONAL)
get_property(stack_probe_in_test_build GLOBAL PROPERTY IN_TRY_COMPILE)
# (BUILD_TESTING, CTest's option, is ON unless given: it is defined later.)
set(stack_probe_tested ON)
if(DEFINED BUILD_TESTING AND NOT BUILD_TESTING)
  set(stack_probe_tested OFF)
endif()
if(stack_probe_runs STREQUAL "kernel" AND NOT stack_probe_in_test_build)
  execute_process(COMMAND sh ${PROJECT_SOURCE_DIR}/tools/targets.sh Kernel-Boot ${stack_probe_run_target}
                  OUTPUT_VARIABLE stack_probe_boot OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND sh ${PROJECT_SOURCE_DIR}/tools/targets.sh Kernel-Qemu-Package ${stack_probe_run_target}
                  OUTPUT_VARIABLE stack_probe_qemu_package OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REGEX REPLACE " .*" "" stack_probe_qemu "${stack_probe_boot}")
  find_program(stack_probe_qemu_found ${stack_probe_qemu} NO_CACHE)
  foreach(tool IN ITEMS cpio gzip readelf)
    find_program(stack_probe_${tool}_found ${tool} NO_CACHE)
  endforeach()
  if(stack_probe_tested AND NOT (stack_probe_qemu_found AND stack_probe_cpio_found AND stack_probe_readelf_found))
    message(FATAL_ERROR "${stack_probe_run_target}'s programs run only under its own kernel, booted "
                        "under ${stack_probe_qemu}: install the Debian packages ${stack_probe_qemu_package}, "
                        "cpio and binutils (sh tools/setup.sh ${stack_probe_run_target}), or configure "
                        "with -DBUILD_TESTING=OFF to build without running")
  endif()
  set(CMAKE_CROSSCOMPILING_EMULATOR sh ${PROJECT_SOURCE_DIR}/tests/kernels/run.sh
      ${stack_probe_run_target} ${PROJECT_BINARY_DIR})
elseif(stack_probe_tested AND CMAKE_CROSSCOMPILING AND NOT stack_probe_in_test_build)
  if(stack_probe_runs MATCHES "^(qemu-user|wine)$" AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    message(FATAL_ERROR "${stack_probe_run_target}'s programs run under ${stack_probe_runs}, and its "
                        "toolchain file ${CMAKE_TOOLCHAIN_FILE} names no emulator")
  elseif(stack_probe_runs STREQUAL "native")
    # A program of this build, started here.
    try_compile(stack_probe_built SOURCE_FROM_CONTENT runs_here.cpp
                "#include <iostream>\nint main() { std::cout << std::flush; }\n"
                COPY_FILE ${PROJECT_BINARY_DIR}/CMakeFiles/runs-here NO_CACHE)
    set(stack_probe_ran "not built")
    if(stack_probe_built)
      execute_process(COMMAND ${PROJECT_BINARY_DIR}/CMakeFiles/runs-here RESULT_VARIABLE stack_probe_ran
                      OUTPUT_QUIET ERROR_QUIET)
    endif()
    if(NOT stack_probe_ran STREQUAL "0")
      message(FATAL_ERROR "${stack_probe_run_target}'s programs run natively here, and one built for it "
                          "did not run (${stack_probe_ran}): install the packages of its group "
                          "(sh tools/setup.sh ${stack_probe_run_target}), or configure with "
                          "-DBUILD_TESTING=OFF to build without running")
    endif()
  endif()
endif()
