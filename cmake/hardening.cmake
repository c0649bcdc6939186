# Builds ELF executables as a distribution package would: position
# independent, with full RELRO and immediate binding, a stack that cannot be
# executed, stack protectors, and checked string and output functions in
# optimised builds. Sanitized builds check these things their own way.
if(WIN32 OR STACK_PROBE_SANITIZE)
  return()
endif()

include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(
  -fstack-protector-strong
  $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE>
  $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
add_link_options(-Wl,-z,relro -Wl,-z,now -Wl,-z,noexecstack)
