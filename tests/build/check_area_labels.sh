#!/bin/sh
# Every test of the build tree BUILD carries the label of one area, a folder
# that tests/CMakeLists.txt adds, so that `ctest -L AREA` runs that area:
# the tests the areas' labels select are all the tests, and each is
# selected by one area only (the areas' counts add up to all the tests).
# Counted without the fixtures' set-up tests that ctest adds to a selection.
#
#   sh tests/build/check_area_labels.sh BUILD
set -u
# shellcheck source=../lib/harness.sh
. "$(dirname "$0")/../lib/harness.sh"
build=$1
plan 3
count() { ctest --test-dir "$build" -N -FA ".*" "$@" 2>/dev/null | sed -n 's/^Total Tests: //p'; }
areas=$(sed -n 's/^add_subdirectory(\([a-z]*\))$/\1/p' "$root/tests/CMakeLists.txt")
any_area="^($(echo $areas | tr ' ' '|'))\$"
all=$(count)
if [ -n "$areas" ] && [ "${all:-0}" -gt 0 ]; then
  ok "ctest lists $all tests, tests/CMakeLists.txt adds the areas $(echo $areas)"
else
  not_ok "ctest lists '${all:-no}' tests in $build, tests/CMakeLists.txt adds the areas '$areas'"
fi
labelled=$(count -L "$any_area")
if [ "$labelled" = "$all" ]; then
  ok "each test carries an area's label"
else
  not_ok "$((${all:-0} - ${labelled:-0})) of the $all tests carry no area's label: $(ctest --test-dir "$build" -N -FA ".*" -LE "$any_area" | sed -n 's/^ *Test *#[0-9]*: //p' | head -n 5 | tr '\n' ' ')"
fi
sum=0
for area in $areas; do
  sum=$((sum + $(count -L "^$area\$")))
done
if [ "$sum" = "$all" ]; then
  ok "no test carries two areas' labels"
else
  not_ok "the areas' labels select $sum tests in all, not $all: a test carries two areas' labels, or none"
fi
