#!/bin/sh
# docs/testing.md's table of the tests names every test the areas register,
# and no other: each add_test(NAME ...) and checks_test(...) of
# tests/*/CMakeLists.txt and each GoogleTest program, a name made in a loop
# standing as its variable in capitals (kernel_${arch} as kernel_ARCH); a
# function's add_test(NAME ${name}) is its callers'.
set -u
# shellcheck source=../lib/harness.sh
. "$(dirname "$0")/../lib/harness.sh"
cat "$root"/tests/*/CMakeLists.txt |
  sed -nE -e 's/.*add_test\(NAME ([^ )]+).*/\1/p' -e 's/.*gtest_discover_tests\(\$?\{?([a-z_]+).*/\1/p' \
    -e 's/^ *checks_test\(([^ )]+).*/\1/p' -e 's/^ *set\(name ([a-z_]+[a-z_${}]*)\)$/\1/p' |
  awk '{ while (match($0, /\$\{[a-z_]+\}/)) $0 = substr($0, 1, RSTART - 1) toupper(substr($0, RSTART + 2, RLENGTH - 3)) substr($0, RSTART + RLENGTH); print }' |
  grep -vx '[A-Z_]*' | sort -u >"$work/registered"
# The first column of the table under "## The tests": `NAME`, `NAME`, ...
awk '/^## / { inside = ($0 == "## The tests"); next }
     inside && /^\| `/ { split($0, cell, "|"); print cell[2] }' "$root/docs/testing.md" |
  grep -o '`[^`]*`' | tr -d '`' | sort -u >"$work/table"
plan 2
[ -s "$work/registered" ] || { not_ok "no test registered in tests/*/CMakeLists.txt"; exit 1; }
missing=$(comm -23 "$work/registered" "$work/table" | tr '\n' ' ')
if [ -z "$missing" ]; then ok "every test registered has its row"; else not_ok "docs/testing.md has no row for: $missing"; fi
gone=$(comm -13 "$work/registered" "$work/table" | tr '\n' ' ')
if [ -z "$gone" ]; then ok "every row names a registered test"; else not_ok "docs/testing.md names tests none registers: $gone"; fi
