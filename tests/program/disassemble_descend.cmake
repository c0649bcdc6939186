# Writes the disassembly of the built program's descend function to a file:
#   cmake -DOBJDUMP=... -DNM=... -DPROGRAM=... -DOUTPUT=... -P disassemble_descend.cmake
execute_process(COMMAND ${NM} ${PROGRAM} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} could not read ${PROGRAM}")
endif()
# descend(int) in the C++ ABI's spelling, with the underscore that 32-bit
# Windows puts in front and any suffix that link-time optimisation adds.
if(NOT symbols MATCHES "[ \t]([A-Za-z])[ \t](_?_Z7descendi[.A-Za-z0-9_]*)\r?\n")
  message(FATAL_ERROR "${PROGRAM} has no symbol for descend")
endif()
# On 64-bit big-endian POWER (ELFv1) the symbol names a function descriptor,
# a data word; objdump names the code itself with a dot in front.
set(function ${CMAKE_MATCH_2})
if(CMAKE_MATCH_1 STREQUAL "D")
  set(function .${function})
endif()
execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn --disassemble=${function} ${PROGRAM}
                OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} could not disassemble ${PROGRAM}")
endif()
