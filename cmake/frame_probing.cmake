# Whether this compiler, for this target, probes a large frame page by page
# as it sets it up: found out by compiling a function whose frame spans
# several pages to assembly, with -fstack-clash-protection and without.
# Where the compiler refuses the flag (a warning, as an error here), or sets
# up the frame alike with it and without, it does not probe, and the probe
# has to touch the pages itself. The frame test then reads the built
# program's disassembly and fails where a frame is still set up unprobed.
#
# Sets stack_probe_compiler_probes (ON or OFF) and, where OFF,
# stack_probe_compiler_probes_why (what the compiler did).
function(stack_probe_check_frame_probing extra_flags)
  set(source ${CMAKE_BINARY_DIR}/CMakeFiles/frame_probing.cpp)
  file(WRITE ${source} "void keep(char*);\nvoid large_frame() { char block[65536]; keep(block); }\n")
  set(compile ${CMAKE_CXX_COMPILER})
  if(CMAKE_CXX_COMPILER_TARGET)
    list(APPEND compile --target=${CMAKE_CXX_COMPILER_TARGET})
  endif()
  list(APPEND compile ${extra_flags} -O2 -Werror -S -o - ${source})
  execute_process(COMMAND ${compile} RESULT_VARIABLE plain_status
                  OUTPUT_VARIABLE plain ERROR_VARIABLE plain_errors)
  execute_process(COMMAND ${compile} -fstack-clash-protection RESULT_VARIABLE probed_status
                  OUTPUT_VARIABLE probed ERROR_VARIABLE probed_errors)
  if(NOT plain_status EQUAL 0)
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} cannot compile a function with a large frame "
                        "(${extra_flags}):\n${plain_errors}")
  endif()
  if(NOT probed_status EQUAL 0)
    string(REGEX REPLACE "\n.*" "" first_line "${probed_errors}")
    set(why "refuses -fstack-clash-protection: ${first_line}")
  elseif(probed STREQUAL plain)
    set(why "takes -fstack-clash-protection and sets up a large frame alike without it")
  endif()
  if(why)
    set(stack_probe_compiler_probes OFF PARENT_SCOPE)
    set(stack_probe_compiler_probes_why "${why}" PARENT_SCOPE)
  else()
    set(stack_probe_compiler_probes ON PARENT_SCOPE)
  endif()
endfunction()
