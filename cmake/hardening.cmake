# Builds ELF executables as a distribution package would: position
# independent, with full RELRO and immediate binding, a stack that cannot be
# executed, stack protectors, checked string and output functions in
# optimised builds, and on x86 control-flow protection (indirect branch
# tracking and a shadow stack). Sanitized builds check these things their own
# way.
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
add_compile_options(
  $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE>
  $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
add_link_options(-Wl,-z,relro -Wl,-z,now -Wl,-z,noexecstack)

if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86|x86)$")
  set(STACK_PROBE_CET ON)
  add_compile_options(-fcf-protection=full)
  # The linker marks an executable as protected only when every object in it
  # is; Debian's C library start files are not, so the marking is asked for.
  # The loader turns the protections on only when the C library is marked too.
  add_link_options(-Wl,-z,ibt -Wl,-z,shstk)
endif()
