#!/bin/sh
# Holds each Windows program of the probe to the stack its image asks for:
# SizeOfStackReserve in its PE header, as objdump -p shows it, is BYTES.
#
#   sh tests/program/check_stack_reserve.sh OBJDUMP BYTES PROGRAM.exe...
[ $# -ge 3 ] || { echo "usage: check_stack_reserve.sh OBJDUMP BYTES PROGRAM.exe..." >&2; exit 2; }
# shellcheck source=../lib/harness.sh
. "$(dirname "$0")/../lib/harness.sh"
objdump=$1 bytes=$2
shift 2
plan $#
for program in "$@"; do
  reserve=$("$objdump" -p "$program" | sed -n 's/^SizeOfStackReserve[[:space:]]*\([0-9a-fA-F]*\)$/\1/p')
  if [ -n "$reserve" ] && [ $((0x$reserve)) -eq "$bytes" ]; then
    ok "$(basename "$program"): SizeOfStackReserve 0x$reserve, $bytes bytes"
  else
    not_ok "$(basename "$program"): SizeOfStackReserve ${reserve:+0x}${reserve:-(none)}, not $bytes bytes"
  fi
done
