#!/bin/sh
# Holds tests/kernels/flavour.sh to each form of a Debian kernel's name, and
# to its refusal of what is no such name.
#   check_flavour.sh FLAVOUR-SCRIPT
set -u
# shellcheck source=../lib/harness.sh
. "$(dirname "$0")/../lib/harness.sh"
script=$1
plan 18
# name | flavour (empty: refused)
while IFS='|' read -r name wanted; do
  [ -n "$name" ] || continue
  got=$(sh "$script" "$name") || got=
  if [ "$got" = "$wanted" ]; then ok "$name: \"$got\""; else not_ok "$name: \"$got\", not \"$wanted\""; fi
done <<'CASES'
6.1.0-59-amd64|amd64
6.12.122+deb13-arm64|arm64
6.1.0-59-armmp-lpae|armmp-lpae
6.12.122+deb13-armmp-lpae|armmp-lpae
6.1.0-59-5kc-malta|5kc-malta
6.12.122+deb13-rpi|rpi
6.1.0-0.deb11.13-amd64|amd64
6.12.9+bpo-amd64|amd64
6.16.3+deb14-cloud-amd64|cloud-amd64
6.11.10-amd64|amd64
5.10.0-33-686-pae|686-pae
linux-image-6.12.122+deb13-riscv64|riscv64
linux-image-6.1.0-59-amd64-unsigned|amd64
linux-image-6.12.122+deb13-arm64-dbg|arm64
linux-headers-6.1.0-59-armmp-lpae|armmp-lpae
linux-image-amd64|
6.12.122+deb13|
amd64|
CASES
