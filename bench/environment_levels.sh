#!/usr/bin/env bash
# How many levels the probe reaches under environments of several sizes
# (Linux), and how large the kernel maps the new stack at start for each.
#
#   bash bench/environment_levels.sh PROBE KB...
#
# Each KB is an environment size in kilobytes (1,000 bytes), made of
# variables of at most 100,000 bytes. The stack mapping is read from
# /proc/self/maps of grep started with the same environment. Both run with
# address randomisation off (setarch -R): near a threshold (880 kB here) a
# randomly placed stack gives one level more or less from run to run.
set -uo pipefail
probe=$1
shift
echo "| environment bytes | stack mapped at start | levels |"
echo "| ---: | ---: | ---: |"
for kb in "$@"; do
  vars=()
  left=$((kb * 1000))
  while [ "$left" -gt 0 ]; do
    name=$(printf 'V%03d' "${#vars[@]}")
    size=$((left < 100000 ? left : 100000))
    value=$(head -c $((size > ${#name} + 2 ? size - ${#name} - 2 : 0)) /dev/zero | tr '\0' x)
    vars+=("$name=$value")
    left=$((left - ${#name} - ${#value} - 2))
  done
  bytes=0
  for v in "${vars[@]}"; do bytes=$((bytes + ${#v} + 1)); done
  if ! mapping=$(setarch -R env -i "${vars[@]}" grep -F '[stack]' /proc/self/maps 2>/dev/null); then
    echo "| $bytes | not started: too large | - |"
    continue
  fi
  range=${mapping%% *}
  kib=$(((0x${range#*-} - 0x${range%-*}) / 1024))
  lines=$( (setarch -R env -i "${vars[@]}" "$probe" | wc -l) 2>/dev/null)
  echo "| $bytes | $kib KiB | $((lines - 1)) |"
done
