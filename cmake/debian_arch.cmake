# The Debian architecture of what the build targets, as dpkg names it, in
# stack_probe_debian_arch: from the compiler's target where it is set
# (clang's --target), else from the target's library folder that CMake
# found (aarch64-linux-gnu), else from the compiler's own default target;
# never the build machine's. Empty for a Windows target, and where dpkg is
# not installed (then cpack makes a tarball only).
set(stack_probe_debian_arch "")
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Windows")
  find_program(DPKG_ARCHITECTURE_PROGRAM dpkg-architecture)
endif()
if(DPKG_ARCHITECTURE_PROGRAM AND NOT CMAKE_SYSTEM_NAME STREQUAL "Windows")
  if(CMAKE_CXX_COMPILER_TARGET)
    set(target_triplet ${CMAKE_CXX_COMPILER_TARGET})
  elseif(CMAKE_LIBRARY_ARCHITECTURE)
    set(target_triplet ${CMAKE_LIBRARY_ARCHITECTURE})
  else()
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine
                    OUTPUT_VARIABLE target_triplet OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
  execute_process(COMMAND ${DPKG_ARCHITECTURE_PROGRAM} -t ${target_triplet} -qDEB_HOST_ARCH
                  OUTPUT_VARIABLE stack_probe_debian_arch OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_QUIET RESULT_VARIABLE arch_status)
  if(NOT arch_status EQUAL 0 OR NOT stack_probe_debian_arch)
    message(FATAL_ERROR "dpkg-architecture (Debian: dpkg-dev) knows no architecture for ${target_triplet}")
  endif()
endif()
