#!/bin/sh
# Holds tests/lib/predict_levels.awk to both of its bounds with one real run
# (FIXTURE: its figures and output) and that run doctored: a level taken
# off the end or one more added must fail, as must a run that did not end
# by the fault; with a soft limit that leaves the last level within a page
# of it ("predicted 18 or 19"), both counts pass and one past either fails;
# a stack already mapped deeper than its soft limit reaches its mapping's start.
#
#   check_prediction.sh PREDICTOR FIXTURE
set -u
# shellcheck source=../lib/harness.sh
. "$(dirname "$0")/../lib/harness.sh"
# The probe's lines are read by the drawing tool's reader, as everywhere.
reader=$root/draw/probe_lines.awk
predictor=$1 fixture=$2
plan 9

# The output with LEVELS ($1) levels more (or, negative, fewer) than the run.
doctored_output() {
  awk -v more="$1" -f "$reader" -f /dev/stdin "$fixture/output" <<'PROGRAM'
    function grouped(n,   hex, out) {
      hex = sprintf("%X", n); out = ""
      while (length(hex) > 4) { out = "," substr(hex, length(hex) - 3) out; hex = substr(hex, 1, length(hex) - 4) }
      return hex out
    }
    { line[NR] = $0 }
    probe_line($0) == "level" { bottom[levels] = probe_value(probe_bottom); distance[levels++] = probe_bytes; top = probe_top }
    END {
      for (i = 1; i <= NR + (more < 0 ? more : 0); i++) print line[i]
      step = bottom[0] - bottom[1]
      for (k = levels; k < levels + more; k++)
        printf "Iteration = %3d:  Stack Top/Bottom/Bytes: %s  %s  %d\n", k, top, grouped(bottom[0] - k * step), distance[0] + k * step
    }
PROGRAM
}

# name | soft limit (- as run) | status (- as run) | levels more | predictor's status | words it must print
while IFS='|' read -r name soft status more wanted words; do
  [ -n "$name" ] || continue
  awk -v soft="$soft" -v status="$status" '
    $1 == "limit" && soft != "-" { $2 = soft }
    $1 == "status" && status != "-" { $2 = status }
    { print }' "$fixture/figures" >"$work/figures"
  doctored_output "$more" >"$work/output"
  got=0
  line=$(awk -f "$reader" -f "$predictor" "$work/figures" "$work/output") || got=$?
  if [ "$got" -ne "$wanted" ]; then
    not_ok "$name: the predictor's status is $got, not $wanted: $line"
  elif ! printf '%s\n' "$line" | grep -q "$words"; then
    not_ok "$name: the predictor said \"$line\", without \"$words\""
  else
    ok "$name: $(printf '%s\n' "$line" | head -n 1)"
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
mapped_deeper_than_the_limit|65536|-|-17|0|^2 levels, predicted 2 (
CASES
