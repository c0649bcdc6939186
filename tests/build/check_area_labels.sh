#!/bin/sh
# Every test of the build tree BUILD carries the label of one area, a folder
# that tests/CMakeLists.txt adds, so that `ctest -L AREA` runs that area:
# the tests the areas' labels select are all the tests, and each is
# selected by one area only (the areas' counts add up to all the tests).
#
#   sh tests/build/check_area_labels.sh BUILD
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$1
count() { ctest --test-dir "$build" -N "$@" 2>/dev/null | sed -n 's/^Total Tests: //p'; }
areas=$(sed -n 's/^add_subdirectory(\([a-z]*\))$/\1/p' "$root/tests/CMakeLists.txt")
[ -n "$areas" ] || { echo "FAIL tests/CMakeLists.txt adds no area"; exit 1; }
all=$(count)
sum=0
for area in $areas; do
  n=$(count -L "^$area\$")
  echo "$area: ${n:-?} tests"
  sum=$((sum + ${n:-0}))
done
labelled=$(count -L "^($(echo $areas | tr ' ' '|'))\$")
if [ -z "$all" ] || [ "$all" -eq 0 ]; then
  echo "FAIL ctest lists no test in $build"
elif [ "$labelled" != "$all" ]; then
  echo "FAIL $((all - ${labelled:-0})) of the $all tests carry no area's label: $(ctest --test-dir "$build" -N -LE "^($(echo $areas | tr ' ' '|'))\$" | sed -n 's/^ *Test *#[0-9]*: //p' | head -n 5 | tr '\n' ' ')"
elif [ "$sum" -ne "$all" ]; then
  echo "FAIL the areas' labels select $sum tests, and there are $all: a test carries two areas' labels"
else
  echo "ok   each of the $all tests carries one area's label"
  exit 0
fi
exit 1
