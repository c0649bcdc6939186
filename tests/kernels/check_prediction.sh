#!/bin/sh
# Holds tests/lib/predict_levels.awk to both of its bounds with one real run
# (FIXTURE: its figures and output) and that run doctored: a level taken
# off the end or one more added must fail, as must a run that did not end
# by the fault; with a soft limit that leaves the last level within a page
# of it ("predicted 18 or 19"), both counts pass and one past either fails.
#
#   check_prediction.sh PREDICTOR FIXTURE
set -u
# The probe's lines are read by the drawing tool's reader, as everywhere.
reader=$(cd "$(dirname "$0")/../.." && pwd)/draw/probe_lines.awk
predictor=$1 fixture=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0 cases=0

# The output with LEVELS ($1) levels more (or, negative, fewer) than the run.
doctored_output() {
  awk -v more="$1" '
    function grouped(n,   hex, out) {
      hex = sprintf("%X", n); out = ""
      while (length(hex) > 4) { out = "," substr(hex, length(hex) - 3) out; hex = substr(hex, 1, length(hex) - 4) }
      return hex out
    }
    function value(text,   n, i, c) {
      n = 0
      for (i = 1; i <= length(text); i++) { c = substr(text, i, 1); if (c != ",") n = n * 16 + index("0123456789ABCDEF", c) - 1 }
      return n
    }
    { line[NR] = $0 }
    /^Iteration = / { bottom[levels] = value($7); distance[levels++] = $8; top = $6 }
    END {
      for (i = 1; i <= NR + (more < 0 ? more : 0); i++) print line[i]
      step = bottom[0] - bottom[1]
      for (k = levels; k < levels + more; k++)
        printf "Iteration = %3d:  Stack Top/Bottom/Bytes: %s  %s  %d\n", k, top, grouped(bottom[0] - k * step), distance[0] + k * step
    }' "$fixture/output"
}

# name | soft limit (- as run) | status (- as run) | levels more | predictor's status | words it must print
while IFS='|' read -r name soft status more wanted words; do
  [ -n "$name" ] || continue
  cases=$((cases + 1))
  awk -v soft="$soft" -v status="$status" '
    $1 == "limit" && soft != "-" { $2 = soft }
    $1 == "status" && status != "-" { $2 = status }
    { print }' "$fixture/figures" >"$work/figures"
  doctored_output "$more" >"$work/output"
  got=0
  line=$(awk -f "$reader" -f "$predictor" "$work/figures" "$work/output") || got=$?
  if [ "$got" -ne "$wanted" ]; then
    echo "$name: FAILED: the predictor's status is $got, not $wanted: $line"
    failed=1
  elif ! printf '%s\n' "$line" | grep -q "$words"; then
    echo "$name: FAILED: the predictor said \"$line\", without \"$words\""
    failed=1
  else
    echo "$name: $(printf '%s\n' "$line" | head -n 1)"
  fi
done <<'CASES'
as_run|-|-|0|0|^19 levels, predicted 19 (
one_level_fewer|-|-|-1|1|^18 levels, predicted 19 (
one_level_more|-|-|1|1|^20 levels, predicted 19 (
not_ended_by_the_fault|-|0|0|1|did not end by SIGSEGV
last_level_within_a_page|1003764|-|0|0|^19 levels, predicted 18 or 19 (
within_a_page_one_fewer|1003764|-|-1|0|^18 levels, predicted 18 or 19 (
within_a_page_two_fewer|1003764|-|-2|1|^17 levels, predicted 18 or 19 (
within_a_page_one_more|1003764|-|1|1|^20 levels, predicted 18 or 19 (
CASES
[ "$cases" -eq 8 ] || { echo "$cases cases read, not 8"; failed=1; }
exit $failed
