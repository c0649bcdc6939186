#!/usr/bin/env bash
# Builds the benchmarks in build-bench/ and runs them (Linux):
#   1. whole runs of the probe against its two floors, in alternation: the
#      silent floor, and the floor that writes lines of the same length; once
#      with the output to a pipe and once to a file;
#   2. the grouped-hex formatter per call and per digit, beside a reference;
#   3. the descent with 1, 2, 4 and 8 MiB stacks.
#
#   bash bench/run.sh            ROUNDS=N sets the whole-run rounds (200)
#
# BASELINE=PATH adds another build of the probe to the whole runs, as
# "baseline", to set its figures beside this tree's in the same rounds.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${ROUNDS:-200}
out=build-bench
mib=1048576

build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DSTACK_PROBE_BENCH=ON "$@" >/dev/null
  cmake --build "$dir" -j >/dev/null
}
for size in 1 2 4 8; do
  build "$out/${size}mib" -DSTACK_PROBE_RESERVATION=$((size * mib))
done
base=$out/1mib

echo "## Machine"
echo
echo "- $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores, Linux $(uname -r)"
echo "- $(c++ --version | head -n 1), Release build"
echo
for target in pipe file; do
  echo "## Whole run, 1 MiB stack, output to a $target"
  echo
  "$base/bench/whole_run" --bases=2 "$rounds" floor="$base/stack-probe-floor" \
    floor-writes="$base/stack-probe-floor-writes:$target" probe="$base/stack-probe:$target" \
    ${BASELINE:+baseline="$BASELINE:$target"}
  echo
done
echo "## Formatter"
echo
"$base/bench/format_bench" --benchmark_min_time=0.5 2>/dev/null
echo
echo "## Growth with the stack size"
echo
echo "The descent is a whole run less a run that faults at once after the same start."
echo
echo "| stack | levels | probe descent ms | probe µs per level | probe µs per MiB | floor descent ms | floor µs per MiB |"
echo "| ---: | ---: | ---: | ---: | ---: | ---: | ---: |"
for size in 1 2 4 8; do
  dir=$out/${size}mib
  "$dir/bench/whole_run" "$rounds" start="$dir/stack-probe-start-only" \
    floor="$dir/stack-probe-floor" probe="$dir/stack-probe:file" |
    awk -F' *[|] *' -v size="$size" '
      $2 == "start" { start = $3 }
      $2 == "floor" { floor = $3 - start }
      $2 == "probe" { probe = $3 - start; levels = $8 }
      END {
        printf "| %d MiB | %d | %.3f | %.1f | %.1f | %.3f | %.1f |\n", size, levels, probe,
               probe * 1000 / levels, probe * 1000 / size, floor, floor * 1000 / size
      }'
done
