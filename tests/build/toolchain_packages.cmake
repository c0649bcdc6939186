# Prints the Debian packages that the toolchain file TOOLCHAIN asks for with
# the compiler COMPILER (STACK_PROBE_COMPILER), one a line, whether they are
# installed or not: a stand-in for find_program finds every program.
#   cmake -DTOOLCHAIN=FILE -DCOMPILER=gcc|clang -P toolchain_packages.cmake
function(find_program variable)
  set(${variable} /usr/bin/${ARGV1} PARENT_SCOPE)
endfunction()
set(STACK_PROBE_COMPILER ${COMPILER})
set(BUILD_TESTING OFF)
include(${TOOLCHAIN})
get_property(packages GLOBAL PROPERTY stack_probe_packages)
list(REMOVE_DUPLICATES packages)
foreach(package IN LISTS packages)
  message("${package}")
endforeach()
