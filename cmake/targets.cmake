# This build's paragraph of the list of targets (cmake/targets.txt): the one
# whose toolchain file this build uses (Toolchain: native where it uses
# none) and, over a toolchain file, whose compiler it is built with.
#
# stack_probe_target_field(FIELD VARIABLE) sets VARIABLE to the value of
# FIELD in that paragraph, and stops naming the toolchain file where no
# paragraph is this build's.
function(stack_probe_target_field field variable)
  set(toolchain native)
  set(compiler "")
  if(CMAKE_TOOLCHAIN_FILE)
    cmake_path(GET CMAKE_TOOLCHAIN_FILE STEM toolchain)
    set(compiler gcc)
    if(STACK_PROBE_COMPILER)
      set(compiler ${STACK_PROBE_COMPILER})
    endif()
  endif()
  file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/targets.txt lines)
  list(APPEND lines "")
  set(fields "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^#")
      continue()
    elseif(line MATCHES "^([A-Za-z-]+):[ \t]*(.*[^ \t])[ \t]*$")
      set(value_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
      list(APPEND fields ${CMAKE_MATCH_1})
    elseif(fields)
      if(value_Toolchain STREQUAL toolchain AND (compiler STREQUAL "" OR value_Compiler STREQUAL compiler))
        set(${variable} "${value_${field}}" PARENT_SCOPE)
        return()
      endif()
      foreach(name IN LISTS fields)
        unset(value_${name})
      endforeach()
      set(fields "")
    endif()
  endforeach()
  message(FATAL_ERROR "No target of cmake/targets.txt is built with the toolchain file ${toolchain} "
                      "and ${compiler}: add its paragraph (docs/targets.md, \"Adding a target\")")
endfunction()
