# This build's paragraph of the list of targets (cmake/targets.txt): over a
# toolchain file, the one whose toolchain file and compiler this build uses;
# with none, the build machine's own: the target of its Debian architecture
# (stack_probe_debian_arch, cmake/debian_arch.cmake, where known) that is
# built natively, else the released one of that architecture, so that a
# native build on another machine than the list's native one (a Debian
# build daemon's) is taken for its own target; where the architecture is
# not known, the native one.
#
# stack_probe_target_field(FIELD VARIABLE [OPTIONAL]) sets VARIABLE to the
# value of FIELD in that paragraph, and stops naming the toolchain file
# where no paragraph is this build's; with OPTIONAL it sets VARIABLE empty
# then (a build for a target the list does not know, without its tests).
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
      if(compiler)
        if(value_Toolchain STREQUAL toolchain AND value_Compiler STREQUAL compiler)
          set(${variable} "${value_${field}}" PARENT_SCOPE)
          return()
        endif()
      elseif(NOT stack_probe_debian_arch OR value_Debian-Arch STREQUAL stack_probe_debian_arch)
        if(value_Toolchain STREQUAL native)
          set(${variable} "${value_${field}}" PARENT_SCOPE)
          return()
        elseif(stack_probe_debian_arch AND NOT value_Release STREQUAL none AND NOT DEFINED released)
          set(released "${value_${field}}")
        endif()
      endif()
      foreach(name IN LISTS fields)
        unset(value_${name})
      endforeach()
      set(fields "")
    endif()
  endforeach()
  if(DEFINED released)
    set(${variable} "${released}" PARENT_SCOPE)
    return()
  endif()
  if(ARGV2 STREQUAL "OPTIONAL")
    set(${variable} "" PARENT_SCOPE)
    return()
  endif()
  if(NOT compiler)
    set(compiler "the build machine's compiler for ${stack_probe_debian_arch}")
  endif()
  message(FATAL_ERROR "No target of cmake/targets.txt is built with the toolchain file ${toolchain} "
                      "and ${compiler}: add its paragraph (docs/targets.md, \"Adding a target\")")
endfunction()
