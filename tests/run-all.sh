#!/usr/bin/env bash
# Runs the workflow of every tested configuration, several at once (the
# native ones of cmake/configurations.txt and one for each cross target of
# cmake/targets.txt, each a workflow preset of the same name): configure,
# build and test, each in build/NAME with its log in build/NAME.log. Prints a line as each configuration finishes, then the sum
# of passed and failed tests over all of them.
#
#   bash tests/run-all.sh            every configuration with tests
#   bash tests/run-all.sh gcc-O2 ... only the named ones (unstable too,
#                                    which runs only when named)
set -u
cd "$(dirname "$0")/.." || exit 1
out=$PWD/build

# The tested configurations, in order: the native target's (those of
# cmake/configurations.txt with tests), then each cross target of
# cmake/targets.txt, whose tested preset bears its name.
# With "named", those too that run only when named (Run-All: no).
tested_configurations() {
  awk -v named="${1:-}" '
    function done() { if (name != "" && tested && (everyday || named != "")) print name; name = "" }
    /^Preset: / { name = $2; tested = 0; everyday = 1 }
    /^Tests: yes/ { tested = 1 }
    /^Run-All: no/ { everyday = 0 }
    /^[[:space:]]*$/ { done() }
    END { done() }' cmake/configurations.txt
  for target in $(sh tools/targets.sh); do
    [ "$(sh tools/targets.sh Toolchain "$target")" = native ] || echo "$target"
  done
}

# Runs one configuration's workflow and prints its summary line.
run_one() {
  local name=$1 log=$out/$1.log started=$SECONDS
  cmake --workflow --preset "$name" >"$log" 2>&1
  local seconds=$((SECONDS - started))
  local summary
  summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)
  if [ -z "$summary" ]; then
    echo "$name: did not build or run ($seconds s); the end of $log:"
    tail -n 30 "$log" | sed 's/^/    /'
    echo "$name 0 1 0" >"$out/$name.counts"
    return
  fi
  local total=${summary##* } failed skipped
  failed=$(sed -E 's/.* ([0-9]+) tests failed.*/\1/' <<<"$summary")
  skipped=$(grep -cE '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$log")
  local passed=$((total - failed - skipped))
  echo "$name: $passed passed, $failed failed, $skipped skipped, $seconds s"
  [ "$failed" -eq 0 ] || grep -E '^[[:space:]]*[0-9]+ - .* \((Failed|Timeout|SEGFAULT|Not Run|Exception|Subprocess aborted)\)' "$log" | sed -E 's/^[[:space:]]*/    /'
  echo "$name $passed $failed $skipped" >"$out/$name.counts"
}

tested=" $(tested_configurations | tr '\n' ' ') "
[ $# -eq 0 ] || tested=" $(tested_configurations named | tr '\n' ' ') "
names=()
for name in $tested; do
  [ $# -eq 0 ] || [[ " $* " == *" $name "* ]] || continue
  names+=("$name")
done
for name in "$@"; do
  [[ $tested == *" $name "* ]] || { echo "no tested configuration is named $name" >&2; exit 2; }
done

mkdir -p "$out"
rm -f "$out"/*.counts
jobs=$(($(nproc) / 2))
[ "$jobs" -le "${#names[@]}" ] || jobs=${#names[@]}
[ "$jobs" -ge 1 ] || jobs=1
echo "running ${#names[@]} configurations, $jobs at a time (logs in $out)"
for name in "${names[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
  run_one "$name" &
done
wait

# What the Debian package of the native gcc build holds.
if [[ " ${names[*]} " == *" gcc-O2 "* ]] && [ -x "$out/gcc-O2/stack-probe" ]; then
  bash tests/release/check_packages.sh "$out/gcc-O2" | sed -n '/ holds:$/,/^---$/p'
fi

passed=0 failed=0 skipped=0
for name in "${names[@]}"; do
  read -r _ p f s <"$out/$name.counts"
  passed=$((passed + p)) failed=$((failed + f)) skipped=$((skipped + s))
done
echo "${#names[@]} configurations"
echo "$passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ] && [ "${#names[@]}" -gt 0 ]
