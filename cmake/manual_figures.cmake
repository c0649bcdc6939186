# The figures the manual page states, made from the build's own stack size:
#   STACK_PROBE_MANUAL_STACK      "1,048,576 bytes (1 MiB)"
#   STACK_PROBE_MANUAL_STACK_SIZE "1 MiB", or the bytes where no unit fits
#   STACK_PROBE_MANUAL_BALLAST    "52,428", the bytes each level holds
#   STACK_PROBE_MANUAL_SHARE      "20": each level holds 1/20 of the stack
#   STACK_PROBE_MANUAL_LEVELS     "19", the levels that fit at the most
#   STACK_PROBE_MANUAL_LAST       "18", the last of them

# Sets `out` to the decimal `number` with a comma between groups of three digits.
function(stack_probe_grouped_decimal number out)
  set(text "")
  while(number GREATER_EQUAL 1000)
    math(EXPR group "${number} % 1000")
    math(EXPR number "${number} / 1000")
    string(LENGTH "${group}" digits)
    if(digits EQUAL 1)
      set(group "00${group}")
    elseif(digits EQUAL 2)
      set(group "0${group}")
    endif()
    set(text ",${group}${text}")
  endwhile()
  set(${out} "${number}${text}" PARENT_SCOPE)
endfunction()

# The share of the stack that each level's ballast holds is stated once, in
# the program's own source.
set(stack_probe_descend_header ${CMAKE_CURRENT_LIST_DIR}/../probe/descend.hpp)
file(STRINGS ${stack_probe_descend_header} stack_probe_share
     REGEX "^inline constexpr std::size_t BALLASTS_PER_STACK = [0-9]+;$")
if(NOT stack_probe_share MATCHES "BALLASTS_PER_STACK = ([0-9]+)")
  message(FATAL_ERROR "probe/descend.hpp states no BALLASTS_PER_STACK")
endif()
set(STACK_PROBE_MANUAL_SHARE ${CMAKE_MATCH_1})
math(EXPR stack_probe_ballast "${STACK_PROBE_RESERVATION} / ${STACK_PROBE_MANUAL_SHARE}")
math(EXPR STACK_PROBE_MANUAL_LEVELS "${STACK_PROBE_MANUAL_SHARE} - 1")
math(EXPR STACK_PROBE_MANUAL_LAST "${STACK_PROBE_MANUAL_SHARE} - 2")
if(NOT CMAKE_SCRIPT_MODE_FILE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${stack_probe_descend_header})
endif()
stack_probe_grouped_decimal(${STACK_PROBE_RESERVATION} stack_probe_stack_bytes)
stack_probe_grouped_decimal(${stack_probe_ballast} STACK_PROBE_MANUAL_BALLAST)
math(EXPR stack_probe_mib_rest "${STACK_PROBE_RESERVATION} % 1048576")
math(EXPR stack_probe_kib_rest "${STACK_PROBE_RESERVATION} % 1024")
set(stack_probe_in_units "")
if(stack_probe_mib_rest EQUAL 0)
  math(EXPR stack_probe_units "${STACK_PROBE_RESERVATION} / 1048576")
  set(stack_probe_in_units "${stack_probe_units} MiB")
elseif(stack_probe_kib_rest EQUAL 0)
  math(EXPR stack_probe_units "${STACK_PROBE_RESERVATION} / 1024")
  set(stack_probe_in_units "${stack_probe_units} KiB")
endif()
if(stack_probe_in_units)
  set(STACK_PROBE_MANUAL_STACK "${stack_probe_stack_bytes} bytes (${stack_probe_in_units})")
  set(STACK_PROBE_MANUAL_STACK_SIZE "${stack_probe_in_units}")
else()
  set(STACK_PROBE_MANUAL_STACK "${stack_probe_stack_bytes} bytes")
  set(STACK_PROBE_MANUAL_STACK_SIZE "${stack_probe_stack_bytes} bytes")
endif()
