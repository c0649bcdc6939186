# What the toolchain files beside this one share. Each says what its target
# is: its triple, where its libraries lie, what runs its programs here for
# the tests, and the facts of the target listed in cmake/options.cmake. The
# compiler is a layer over it (STACK_PROBE_COMPILER, below). A native build
# on the target's own machine reads the file for those facts alone
# (cmake/native_target_facts.cmake): with STACK_PROBE_TARGET_FACTS_ONLY set,
# the macros below set up no compiler, system or emulator.

# Finds PROGRAM into VARIABLE, or stops naming the Debian package PACKAGE
# that provides it. Every package asked for is kept in the global property
# stack_probe_packages (tests/build/check_targets.sh holds them to the target's
# package groups).
function(stack_probe_require variable program package)
  set_property(GLOBAL APPEND PROPERTY stack_probe_packages ${package})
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
  set_property(GLOBAL APPEND PROPERTY stack_probe_packages ${package})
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

# The compilers for `triple` on `system` and `processor`, and where the
# target's headers and libraries lie: /usr/TRIPLE. The compiler is chosen
# over the target by STACK_PROBE_COMPILER (the presets give it from the list
# of targets; gcc where it is not given):
# - gcc: PREFIX-gcc and PREFIX-g++, PREFIX being the triple with SUFFIX
#   (Debian package PACKAGE), with the binutils that come with them;
# - clang: clang and clang++ for the triple (Debian: clang), with the
#   triple's GNU binutils from PACKAGE, so that the tests read the same
#   disassembly as with gcc, and the linker looking in /usr/TRIPLE/lib
#   first, before any multiarch copy of the target's C library.
macro(stack_probe_cross_target system processor triple suffix package)
  set(CMAKE_SYSTEM_NAME ${system})
  set(CMAKE_SYSTEM_PROCESSOR ${processor})
  if(NOT STACK_PROBE_COMPILER)
    set(STACK_PROBE_COMPILER gcc)
  endif()
  if(STACK_PROBE_COMPILER STREQUAL "gcc")
    stack_probe_require(CMAKE_C_COMPILER ${triple}-gcc${suffix} ${package})
    stack_probe_require(CMAKE_CXX_COMPILER ${triple}-g++${suffix} ${package})
  elseif(STACK_PROBE_COMPILER STREQUAL "clang" AND "${system}" STREQUAL "Linux")
    stack_probe_require(CMAKE_C_COMPILER clang clang)
    stack_probe_require(CMAKE_CXX_COMPILER clang++ clang)
    set(CMAKE_C_COMPILER_TARGET ${triple})
    set(CMAKE_CXX_COMPILER_TARGET ${triple})
    foreach(_stack_probe_tool IN ITEMS ar nm objcopy objdump ranlib readelf strip)
      string(TOUPPER ${_stack_probe_tool} _stack_probe_variable)
      stack_probe_require(_stack_probe_path ${triple}-${_stack_probe_tool} ${package})
      set(CMAKE_${_stack_probe_variable} ${_stack_probe_path} CACHE FILEPATH "")
    endforeach()
    set(CMAKE_EXE_LINKER_FLAGS_INIT "-B/usr/${triple}/lib -L/usr/${triple}/lib")
  else()
    message(FATAL_ERROR "STACK_PROBE_COMPILER is ${STACK_PROBE_COMPILER}: a ${system} target "
                        "is built with gcc${_stack_probe_clang_too}")
  endif()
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
  if(NOT STACK_PROBE_TARGET_FACTS_ONLY)
    string(REPLACE "_" "-" _stack_probe_package g++-${triple})
    set(_stack_probe_clang_too " or clang")
    stack_probe_cross_target(Linux ${processor} ${triple} "" ${_stack_probe_package})
    if(${ARGC} GREATER 2)
      stack_probe_require_emulator(${ARGV2} qemu-user)
      if(STACK_PROBE_EMULATOR)
        set(CMAKE_CROSSCOMPILING_EMULATOR ${STACK_PROBE_EMULATOR} -L /usr/${triple}
          -E LD_LIBRARY_PATH=/usr/${triple}/lib)
        set(STACK_PROBE_TARGET_EMULATOR_STACK -s)
      endif()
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
  set(_stack_probe_clang_too "")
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
