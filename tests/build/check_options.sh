#!/usr/bin/env bash
# Configures the project in scratch trees and holds cmake/options.cmake to
# what it promises: a name of the project's that is no option stops the
# configuration naming it, whether given on the command line or set by a
# toolchain file, and an option given with the tests off is not reported
# unused; and a stack size that is no whole number of bytes within the
# target's range stops it, naming the value and the range, on the build
# machine's own target and, given --32-bit-target, on a 32-bit one too
# (linux-x86, whose compiler COMPILER is, over its toolchain file).
#
#   bash tests/build/check_options.sh [--32-bit-target COMPILER]
set -uo pipefail
# shellcheck source=../lib/harness.sh
. "$(dirname "$0")/../lib/harness.sh"
compiler32=
if [ "${1:-}" = --32-bit-target ]; then
  compiler32=${2:?usage: check_options.sh [--32-bit-target COMPILER]}
fi
# Two unknown names, six refused stack sizes, three accepted, an option with
# the tests off and, asked for, the range of a 32-bit target (two refused,
# one accepted).
if [ -n "$compiler32" ]; then plan 15; else plan 12; fi
printf 'set(STACK_PROBE_TARGET_NO_SUCH_SETTING ON)\n' >"$work/toolchain.cmake"

# case NAME WANTED_STATUS TEXT_WANTED TEXT_UNWANTED CMAKE_ARGUMENT...
case_of() {
  local name=$1 wanted=$2 text=$3 unwanted=$4
  shift 4
  local output status
  output=$(cmake -S "$root" -B "$work/$name" -DBUILD_TESTING=OFF "$@" 2>&1)
  status=$?
  # CMake wraps a message's lines: the texts are looked for in it as one line.
  local flat
  flat=$(tr -s ' \n' ' ' <<<"$output")
  if { [ "$wanted" -eq 0 ] && [ "$status" -ne 0 ]; } || { [ "$wanted" -ne 0 ] && [ "$status" -eq 0 ]; } ||
    { [ -n "$text" ] && ! grep -qF -- "$text" <<<"$flat"; } ||
    { [ -n "$unwanted" ] && grep -qF -- "$unwanted" <<<"$flat"; }; then
    not_ok "$name: status $status (wanted $([ "$wanted" -eq 0 ] && echo 0 || echo 'not 0')), output:"
    sed 's/^/    /' <<<"$output" | tail -n 15
  else
    ok "$name"
  fi
}

case_of unknown_on_the_command_line 1 "STACK_PROBE_NO_SUCH_OPTION is not an option" "" \
  -DSTACK_PROBE_NO_SUCH_OPTION=ON
case_of unknown_in_a_toolchain_file 1 "STACK_PROBE_TARGET_NO_SUCH_SETTING is not an option" "" \
  -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake"
# The stack size: a whole number of bytes within the target's range, else a
# stop that names the variable, the value and the range. The most is half
# the address space of a 32-bit target, and 128 TiB (half of 48-bit
# addresses) on a 64-bit one: the width is that of the compiler.
# most_of COMPILER: the most the range of a target with COMPILER's pointers allows.
most_of() {
  case $("$1" -dM -E -x c++ /dev/null | sed -n 's/^#define __SIZEOF_POINTER__ //p') in
  4) echo 2147483648 ;;
  8) echo 140737488355328 ;;
  *) return 1 ;;
  esac
}
most=$(most_of "${CXX:-c++}") || { not_ok "the compiler ${CXX:-c++} gives no pointer size of 4 or 8 bytes"; exit 1; }
range="give a whole number of bytes from 65536 to $most for this target"
while read -r name value; do
  case_of "reservation_$name" 1 "STACK_PROBE_RESERVATION is \"$value\": $range" "" -DSTACK_PROBE_RESERVATION="$value"
done <<EOF2
with_a_unit 2M
zero 0
below_the_least 65535
above_the_most $((most + 1))
with_a_leading_zero 01048576
in_floating_point 1e6
EOF2
case_of reservation_the_least 0 "" "STACK_PROBE_RESERVATION is" -DSTACK_PROBE_RESERVATION=65536
case_of reservation_of_8_mib 0 "" "STACK_PROBE_RESERVATION is" -DSTACK_PROBE_RESERVATION=8388608
case_of reservation_the_most 0 "" "STACK_PROBE_RESERVATION is" -DSTACK_PROBE_RESERVATION="$most"
case_of option_with_the_tests_off 0 "" "Manually-specified variables were not used" \
  -DSTACK_PROBE_CHECKS=ON -DSTACK_PROBE_WERROR=ON
if [ -n "$compiler32" ]; then
  # On a 32-bit target: one past its most, 4 GiB, and its most.
  x86=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/linux-x86.cmake")
  most32=$(most_of "$compiler32") && [ "$most32" -lt "$most" ] ||
    { not_ok "$compiler32 gives no range narrower than ${CXX:-c++}'s"; exit 1; }
  range32="give a whole number of bytes from 65536 to $most32 for this target"
  case_of reservation_32_bit_above_the_most 1 "STACK_PROBE_RESERVATION is \"$((most32 + 1))\": $range32" "" \
    "${x86[@]}" -DSTACK_PROBE_RESERVATION=$((most32 + 1))
  case_of reservation_32_bit_of_4_gib 1 "STACK_PROBE_RESERVATION is \"4294967296\": $range32" "" \
    "${x86[@]}" -DSTACK_PROBE_RESERVATION=4294967296
  case_of reservation_32_bit_the_most 0 "" "STACK_PROBE_RESERVATION is" "${x86[@]}" -DSTACK_PROBE_RESERVATION="$most32"
fi
