# Writes what the compiler stated of the built program's frames to a file, in
# the form of -fstack-usage (one "PLACE:FUNCTION<tab>BYTES<tab>KIND" line each):
#   cmake -DSTACK_USAGE=GLOB... -DOUTPUT=... -P collect_frame_sizes.cmake
#   cmake -DREADOBJ=... -DPROGRAM=... -DOUTPUT=... -P collect_frame_sizes.cmake
# The first joins the .su files the compiler wrote (beside the objects, or,
# with link-time optimisation, beside the program). The second reads the
# .stack_sizes section that clang writes at a link-time optimised link; it
# holds only frames of a fixed size.
if(DEFINED STACK_USAGE)
  file(GLOB files ${STACK_USAGE})
  if(NOT files)
    message(FATAL_ERROR "the compiler wrote no stack usage file: ${STACK_USAGE}")
  endif()
  set(text "")
  foreach(file IN LISTS files)
    file(READ ${file} part)
    string(APPEND text "${part}")
  endforeach()
else()
  execute_process(COMMAND ${READOBJ} --stack-sizes ${PROGRAM} OUTPUT_VARIABLE sizes
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${READOBJ} could not read ${PROGRAM}")
  endif()
  set(text "")
  string(REGEX MATCHALL "Functions: \\[[^]]*\\][ \t\r\n]*Size: 0x[0-9A-Fa-f]+" entries "${sizes}")
  foreach(entry IN LISTS entries)
    string(REGEX MATCH "\\[([^]]*)\\].*0x([0-9A-Fa-f]+)" _ "${entry}")
    set(function ${CMAKE_MATCH_1})
    math(EXPR bytes "0x${CMAKE_MATCH_2}")
    string(APPEND text "${PROGRAM}:${function}\t${bytes}\tstatic\n")
  endforeach()
endif()
file(WRITE ${OUTPUT} "${text}")
