# Holds stack_probe_target_field (cmake/targets.cmake) to reading each
# paragraph of the list of targets on its own: a field the paragraph lacks
# reads empty, though the paragraph before it has one.
#
#   cmake -P tests/build/check_target_fields.cmake
set(source ${CMAKE_CURRENT_LIST_DIR}/../..)
set(PROJECT_SOURCE_DIR ${CMAKE_CURRENT_BINARY_DIR}/target-fields)
file(WRITE ${PROJECT_SOURCE_DIR}/cmake/targets.txt [[
# Two targets; the second has no Rpm-Arch and no Protections.
Target: first
Toolchain: first-toolchain
Compiler: gcc
Debian-Arch: armhf
Release: none
Rpm-Arch: armv7hl
Protections: pie nx

Target: second
Toolchain: second-toolchain
Compiler: gcc
Debian-Arch: arm64
Release: none
]])
include(${source}/cmake/targets.cmake)
set(failures 0)
# expect(TOOLCHAIN_FILE FIELD WANTED): the field as a build over
# TOOLCHAIN_FILE with gcc reads it.
function(expect toolchain field wanted)
  set(CMAKE_TOOLCHAIN_FILE ${toolchain})
  stack_probe_target_field(${field} value)
  if(value STREQUAL wanted)
    message("ok   ${toolchain}: ${field} \"${value}\"")
  else()
    message("FAIL ${toolchain}: ${field} is \"${value}\", not \"${wanted}\"")
    math(EXPR failures "${failures} + 1")
    set(failures ${failures} PARENT_SCOPE)
  endif()
endfunction()
expect(/toolchains/first-toolchain.cmake Rpm-Arch armv7hl)
expect(/toolchains/second-toolchain.cmake Target second)
expect(/toolchains/second-toolchain.cmake Rpm-Arch "")
expect(/toolchains/second-toolchain.cmake Protections "")
file(REMOVE_RECURSE ${PROJECT_SOURCE_DIR})
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} fields read wrong")
endif()
