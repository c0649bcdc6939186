# Builds ELF executables as a distribution package would: position
# independent, with full RELRO and immediate binding, a stack that cannot be
# executed, stack protectors, checked string and output functions in
# optimised builds, and on x86 code built for control-flow protection
# (indirect branch tracking and a shadow stack). What a distribution's own
# flags (CXXFLAGS) choose stands: they come first, and nothing here undoes
# them. Sanitized builds check these things their own way.
if(WIN32 OR STACK_PROBE_SANITIZE)
  return()
endif()

include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# gcc has no stack protector on some targets (Alpha, PA-RISC): it warns and
# goes on without one.
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS "-fstack-protector-strong -Werror")
check_cxx_source_compiles("int main() { return 0; }" HAVE_STACK_PROTECTOR)
unset(CMAKE_REQUIRED_FLAGS)
if(HAVE_STACK_PROTECTOR)
  set(STACK_PROBE_STACK_PROTECTOR ON)
  add_compile_options(-fstack-protector-strong)
endif()
# Checked functions: _FORTIFY_SOURCE=2 in an optimised build where neither
# the build's flags nor the compiler set a level of their own (a
# distribution's flags may ask for 3, or for none). The C library says
# whether they take effect (__USE_FORTIFY_LEVEL); STACK_PROBE_FORTIFIED
# tells the tests whether this build has them.
string(TOUPPER "${CMAKE_BUILD_TYPE}" stack_probe_config)
set(stack_probe_build_flags "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${stack_probe_config}}")
set(stack_probe_fortify "")
if(NOT stack_probe_build_flags MATCHES "_FORTIFY_SOURCE")
  set(CMAKE_REQUIRED_FLAGS "${CMAKE_CXX_FLAGS_${stack_probe_config}}")
  check_cxx_source_compiles(
    "#if defined(_FORTIFY_SOURCE) || !defined(__OPTIMIZE__)\n#error not ours to set\n#endif\nint main() { return 0; }"
    FORTIFY_SOURCE_LEFT_TO_THE_BUILD_${stack_probe_config})
  if(FORTIFY_SOURCE_LEFT_TO_THE_BUILD_${stack_probe_config})
    set(stack_probe_fortify -D_FORTIFY_SOURCE=2)
    add_compile_options(${stack_probe_fortify})
  endif()
endif()
set(CMAKE_REQUIRED_FLAGS "${CMAKE_CXX_FLAGS_${stack_probe_config}} ${stack_probe_fortify}")
check_cxx_source_compiles(
  "#include <cstdio>\n#if !defined(__USE_FORTIFY_LEVEL) || __USE_FORTIFY_LEVEL < 1\n#error unchecked\n#endif\nint main() { return 0; }"
  FORTIFIED_${stack_probe_config})
unset(CMAKE_REQUIRED_FLAGS)
set(STACK_PROBE_FORTIFIED ${FORTIFIED_${stack_probe_config}})
add_link_options(-Wl,-z,relro -Wl,-z,now -Wl,-z,noexecstack)

# The linker marks an executable for indirect branch tracking and the
# shadow stack where every object linked into it is marked, and the loader
# turns them on only where the C library is too. The code is built for
# them; the marks are the objects' to earn, never asked of the linker.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86|x86)$")
  set(STACK_PROBE_CET ON)
  add_compile_options(-fcf-protection=full)
endif()
