# What the toolchain files beside this one share. Each names its target's
# compiler (and the Debian package it comes in) and what runs the target's
# programs here for the tests; the settings a toolchain file may give beyond
# that are listed in cmake/options.cmake.

# Finds PROGRAM into VARIABLE, or stops naming the Debian package PACKAGE
# that provides it.
function(stack_probe_require variable program package)
  find_program(_stack_probe_found ${program} NO_CACHE)
  if(NOT _stack_probe_found)
    message(FATAL_ERROR "${program} not found: install the Debian package ${package}")
  endif()
  set(${variable} ${_stack_probe_found} PARENT_SCOPE)
endfunction()

# Finds the emulator PROGRAM into the cache variable STACK_PROBE_EMULATOR. A
# build without tests runs nothing here, so there a missing emulator is only
# said; a build with tests stops naming PACKAGE. CMake's own test builds of
# the compiler run nothing either.
function(stack_probe_require_emulator program package)
  find_program(STACK_PROBE_EMULATOR ${program} DOC "What runs the target's programs here")
  get_property(in_test_build GLOBAL PROPERTY IN_TRY_COMPILE)
  if(STACK_PROBE_EMULATOR OR in_test_build)
    return()
  endif()
  if(DEFINED BUILD_TESTING AND NOT BUILD_TESTING)
    get_property(said GLOBAL PROPERTY stack_probe_emulator_said)
    if(NOT said)
      message(STATUS "${program} not found (Debian: ${package}): the programs are built, not run")
      set_property(GLOBAL PROPERTY stack_probe_emulator_said ON)
    endif()
  else()
    message(FATAL_ERROR "${program} not found: install the Debian package ${package}, "
                        "or configure with -DBUILD_TESTING=OFF to build without running")
  endif()
endfunction()

# The compilers for `triple` (PREFIX-gcc and PREFIX-g++, PREFIX being the
# triple with SUFFIX) on `system` and `processor`, and where the target's
# headers and libraries lie: /usr/TRIPLE.
macro(stack_probe_cross_target system processor triple suffix package)
  set(CMAKE_SYSTEM_NAME ${system})
  set(CMAKE_SYSTEM_PROCESSOR ${processor})
  stack_probe_require(CMAKE_C_COMPILER ${triple}-gcc${suffix} ${package})
  stack_probe_require(CMAKE_CXX_COMPILER ${triple}-g++${suffix} ${package})
  set(CMAKE_FIND_ROOT_PATH /usr/${triple})
  set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
  set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
endmacro()

# Linux on `processor` with Debian's cross compiler for `triple`
# (Debian: g++-TRIPLE). With a third argument, the name of a qemu-user
# emulator (Debian: qemu-user), the tests run their programs under it with
# the target's libraries and a guest stack of the reservation: qemu maps the
# guest's stack before the program starts, so there the program's own stack
# limit does not size it. The target's libraries come first on the guest's
# library path: where Debian's multiarch C library of the same target is
# installed too (libc6:ARCH, which Debian's own cross builds use), the
# guest's loader would otherwise take that library from the host's loader
# cache, beside its own loader of another version, and the programs crash
# or hang. Without an emulator, the programs run natively.
macro(stack_probe_linux_target processor triple)
  string(REPLACE "_" "-" _stack_probe_package g++-${triple})
  stack_probe_cross_target(Linux ${processor} ${triple} "" ${_stack_probe_package})
  if(${ARGC} GREATER 2)
    stack_probe_require_emulator(${ARGV2} qemu-user)
    if(STACK_PROBE_EMULATOR)
      set(CMAKE_CROSSCOMPILING_EMULATOR ${STACK_PROBE_EMULATOR} -L /usr/${triple}
        -E LD_LIBRARY_PATH=/usr/${triple}/lib)
      set(STACK_PROBE_TARGET_EMULATOR_STACK -s)
    endif()
  endif()
endmacro()

# Windows on `processor` with MinGW-w64's -posix compilers for `triple`
# (Debian: g++-mingw-w64-ARCH-posix), whose standard library has the threads
# GoogleTest needs. Each executable is linked statically, so no MinGW
# runtime DLL has to be found at run time. The tests run under Wine (Debian
# package `wine_package`), in the one prefix that all build trees share.
macro(stack_probe_windows_target processor triple wine_package)
  string(REGEX REPLACE "-w64-mingw32$" "" _stack_probe_arch ${triple})
  string(REPLACE "_" "-" _stack_probe_package g++-mingw-w64-${_stack_probe_arch}-posix)
  stack_probe_cross_target(Windows ${processor} ${triple} -posix ${_stack_probe_package})
  set(CMAKE_RC_COMPILER ${triple}-windres)
  set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
  # The compiler probes every large frame by itself: it calls ___chkstk_ms,
  # which touches each 4 KiB page from the top, before it moves the stack
  # pointer. (gcc 12 fails with an internal error when it is asked for
  # -fstack-clash-protection here.)
  set(STACK_PROBE_TARGET_COMPILER_PROBES ON)
  stack_probe_require_emulator(wine ${wine_package})
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../wine-run.sh --shared)
endmacro()
