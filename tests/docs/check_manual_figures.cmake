# Makes the manual page for a stack of 8 MiB and fails unless it states that
# build's figures, and none of the default 1 MiB build's.
#   cmake -DTEMPLATE=man/stack-probe.1.in -DFIGURES=cmake/manual_figures.cmake
#         -DPAGE=OUT.1 -P check_manual_figures.cmake
set(STACK_PROBE_RESERVATION 8388608)
set(PROJECT_VERSION 0)
include(${FIGURES})
configure_file(${TEMPLATE} ${PAGE} @ONLY)
file(READ ${PAGE} page)

set(failed FALSE)
foreach(expected "419,430 bytes" "8,388,608 bytes (8 MiB)" "to 8 MiB at start")
  string(FIND "${page}" "${expected}" at)
  if(at EQUAL -1)
    message(SEND_ERROR "the page for an 8 MiB stack lacks \"${expected}\"")
  endif()
endforeach()
foreach(unexpected "52,428" "1,048,576" "1 MiB" "@")
  string(FIND "${page}" "${unexpected}" at)
  if(NOT at EQUAL -1)
    message(SEND_ERROR "the page for an 8 MiB stack says \"${unexpected}\"")
  endif()
endforeach()
