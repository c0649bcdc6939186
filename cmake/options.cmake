# Every option of the build, and every setting a toolchain file may give,
# each with its default and what it does. Read right after project(), so
# before anything uses them. Give an option with -DNAME=VALUE or in a preset.

# Settings a toolchain file may give for its target (plain variables; see
# cmake/toolchains/). Each is the default of an option below or a fact of
# the target. A native build on the machine of a target that has a
# toolchain file takes the target's facts from that file
# (cmake/native_target_facts.cmake).
#   STACK_PROBE_TARGET_FRAME_FLAGS      (none) flags the levels' frames need here
#                                       beside -fstack-clash-protection
#   STACK_PROBE_TARGET_COMPILER_PROBES  OFF: ON where the compiler probes every
#                                       large frame by itself, with no flag
#   STACK_PROBE_TARGET_STACK_GROWS_UP   OFF: ON where the stack grows toward
#                                       higher addresses
#   STACK_PROBE_TARGET_EMULATOR_STACK   (none) the emulator's option that sets
#                                       the guest's stack size, given the
#                                       reservation
#   STACK_PROBE_EMULATOR                (cached) the emulator found, when one
#                                       runs the target's programs here
#   STACK_PROBE_COMPILER                gcc: the compiler of a cross target,
#                                       gcc or clang, chosen over its
#                                       toolchain file (the presets give it)
# Whether the compiler probes a large frame itself is no setting: it is
# found out (cmake/frame_probing.cmake).
set(stack_probe_toolchain_settings
    STACK_PROBE_TARGET_FRAME_FLAGS STACK_PROBE_TARGET_COMPILER_PROBES
    STACK_PROBE_TARGET_STACK_GROWS_UP STACK_PROBE_TARGET_EMULATOR_STACK STACK_PROBE_EMULATOR
    STACK_PROBE_COMPILER)

# The program.
set(STACK_PROBE_RESERVATION 1048576 CACHE STRING
    "Bytes of stack the probe's main thread gets (the executable's reservation)")
# A whole number of bytes: at least 64 KiB, which holds a level's frame (a
# twentieth of the stack and its two texts) with room for the formatting
# and printing it calls; at most half the address space of a 32-bit target
# (2 GiB, which a signed 32-bit distance still holds), and on a 64-bit one
# 128 TiB, the lower half of the narrowest 64-bit target's 48-bit addresses.
set(stack_probe_least_reservation 65536)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(stack_probe_most_reservation 2147483648)
else()
  set(stack_probe_most_reservation 140737488355328)
endif()
block()
set(value "${STACK_PROBE_RESERVATION}")
# Compared as numbers only once the text is a number of at most 15 digits,
# which CMake's integers hold exactly.
if(NOT value MATCHES "^[1-9][0-9]?[0-9]?[0-9]?[0-9]?[0-9]?[0-9]?[0-9]?[0-9]?[0-9]?[0-9]?[0-9]?[0-9]?[0-9]?[0-9]?$"
   OR value LESS stack_probe_least_reservation OR value GREATER stack_probe_most_reservation)
  message(FATAL_ERROR
    "STACK_PROBE_RESERVATION is \"${value}\": give a whole number of bytes from "
    "${stack_probe_least_reservation} to ${stack_probe_most_reservation} for this target "
    "(e.g. -DSTACK_PROBE_RESERVATION=8388608 for 8 MiB)")
endif()
endblock()
# The default frame flags: gcc's and clang's probe of each page of a large
# frame, where the compiler has it; where it has none, the probe touches the
# pages itself.
set(stack_probe_default_frame_flags ${STACK_PROBE_TARGET_FRAME_FLAGS})
set(stack_probe_default_touch_pages OFF)
if(NOT STACK_PROBE_TARGET_COMPILER_PROBES)
  include(${CMAKE_CURRENT_LIST_DIR}/frame_probing.cmake)
  stack_probe_check_frame_probing("${STACK_PROBE_TARGET_FRAME_FLAGS}")
  if(stack_probe_compiler_probes)
    list(PREPEND stack_probe_default_frame_flags -fstack-clash-protection)
  else()
    set(stack_probe_default_touch_pages ON)
    message(STATUS "The compiler does not probe large frames here (it ${stack_probe_compiler_probes_why}): "
                   "the probe touches each page of its frames itself")
  endif()
endif()
set(STACK_PROBE_FRAME_FLAGS "${stack_probe_default_frame_flags}" CACHE STRING
    "Compiler flags (a CMake list) for the levels' frames: each page of a large frame touched from its top as it is set up")
option(STACK_PROBE_TOUCH_PAGES
       "Touch each page of a level's frame with the probe's own loop, where the compiler does not"
       ${stack_probe_default_touch_pages})

# The build.
option(STACK_PROBE_WERROR "Treat compiler warnings as errors" OFF)
option(STACK_PROBE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(STACK_PROBE_BENCH "Build the benchmarks (Linux)" OFF)
option(STACK_PROBE_MAP_PATHS
       "Keep the source and build folders' paths out of the objects (OFF where the packaging rewrites them, as rpmbuild's debugedit does)"
       ON)

# The tests (with BUILD_TESTING, CTest's option, ON by default).
option(STACK_PROBE_FUZZ "Build the text library's libFuzzer target (clang)" OFF)
set(STACK_PROBE_FUZZ_SECONDS 30 CACHE STRING "How long the fuzzing test runs")
option(STACK_PROBE_CHECKS "Add tests that run clang-format, clang-tidy and cppcheck" OFF)
option(STACK_PROBE_ARTEFACTS "Add tests that build and check every release artefact" OFF)
option(STACK_PROBE_UNSTABLE "Add a test that builds the Debian source package in a clean root of Debian unstable" OFF)
option(STACK_PROBE_KERNELS
       "Add tests that boot each target's Debian kernel under qemu-system and run its release probe there"
       OFF)
set(STACK_PROBE_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
    "GoogleTest sources, used where no installed build fits the target")

# Facts the build works out for itself and the tests read; not options:
#   STACK_PROBE_CET, STACK_PROBE_STACK_PROTECTOR, STACK_PROBE_FORTIFIED   cmake/hardening.cmake

set(stack_probe_options
    STACK_PROBE_RESERVATION STACK_PROBE_FRAME_FLAGS STACK_PROBE_TOUCH_PAGES STACK_PROBE_WERROR
    STACK_PROBE_SANITIZE STACK_PROBE_BENCH STACK_PROBE_MAP_PATHS STACK_PROBE_FUZZ STACK_PROBE_FUZZ_SECONDS
    STACK_PROBE_CHECKS STACK_PROBE_ARTEFACTS STACK_PROBE_UNSTABLE STACK_PROBE_KERNELS STACK_PROBE_GOOGLETEST_SOURCE)

# A name of this project's that is neither an option nor a toolchain setting
# is a misspelt or stale one: stop and name it. (Every option is declared
# above whatever this configuration builds, so CMake never calls one given
# on the command line unused.)
block()
get_directory_property(given_names VARIABLES)
get_cmake_property(cached_names CACHE_VARIABLES)
list(APPEND given_names ${cached_names})
list(FILTER given_names INCLUDE REGEX "^STACK_PROBE_")
list(REMOVE_DUPLICATES given_names)
foreach(name IN LISTS given_names)
  if(NOT name IN_LIST stack_probe_options AND NOT name IN_LIST stack_probe_toolchain_settings)
    message(FATAL_ERROR "${name} is not an option of this project (see cmake/options.cmake); "
                        "if an older build left it in CMakeCache.txt, remove that file")
  endif()
endforeach()
endblock()

