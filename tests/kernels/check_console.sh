#!/bin/sh
# Reads a test system's console (on standard input) and checks every run
# it reports: each held run against the level count predicted from its own
# figures, all of them against one need of a level (one build, one kernel),
# and the runs whose output is no pipe by their end.
#
#   sh tests/kernels/check_console.sh ARCH RUNS-DIR PREDICTOR RUNS < CONSOLE
#
# RUNS is how many runs the init said it made; the console must show them
# all. A marker may follow the kernel's own text on a line.
set -eu
reader=$(cd "$(dirname "$0")/../.." && pwd)/draw/probe_lines.awk
arch=$1 runs=$2 predictor=$3 expected=$4
rm -rf "$runs"
mkdir -p "$runs"
awk -v runs="$runs" '
  sub(/.*kernel-run: begin /, "") { n++; dir = sprintf("%s/%02d-%s", runs, n, $1); system("mkdir -p " dir); next }
  /kernel-run: end / { close(dir "/figures"); close(dir "/output"); dir = ""; next }
  dir != "" && sub(/^kernel-figure: /, "") { print > (dir "/figures"); next }
  dir != "" && sub(/^kernel-output: /, "") { print > (dir "/output"); next }
' 
failed=0 count=0 need_min=0 need_max=999999999
# The step of this build, for a run that prints one level only: the first
# plain run's.
step=$(awk -v fields=step -f "$reader" "$runs"/*-plain/output 2>/dev/null)
for dir in "$runs"/*; do
  [ -d "$dir" ] || continue
  count=$((count + 1))
  name=${dir##*/}
  : >>"$dir/output"
  # What a situation sets, as the probe must then have set its limit.
  case $name in
  *-soft_limit_above_under_a_finite_hard_one) want="limit 1048576 8388608" ;;
  *-hard_limit_half) want="limit 524288 524288" ;;
  *-hard_limit_quarter) want="limit 262144 262144" ;;
  *-hard_limit_three_quarters) want="limit 786432 786432" ;;
  *) want="limit 1048576 unlimited" ;;
  esac
  if unknown=$(grep -vE '^(stack|permissions|above|limit|page|status) ' "$dir/figures"); then
    echo "$arch $name: FAILED: the run said: $unknown"
    failed=$((failed + 1))
  elif grep -q '^stack ' "$dir/figures" && ! grep -qx "$want" "$dir/figures"; then
    echo "$arch $name: FAILED: $(grep '^limit' "$dir/figures"), not $want"
    failed=$((failed + 1))
  elif grep -q '^stack ' "$dir/figures"; then
    held=0
    line=$(awk -v step="$step" -f "$reader" -f "$predictor" "$dir/figures" "$dir/output") || held=1
    echo "$line" >"$dir/verdict"
    if [ "$held" -eq 0 ]; then
      echo "$arch $name: $line"
    else
      echo "$arch $name: FAILED: $line"
      failed=$((failed + 1))
    fi
    lo=$(echo "$line" | sed -n 's/.*need \([0-9]*\)\.\..*/\1/p')
    hi=$(echo "$line" | sed -n 's/.*need [0-9]*\.\.\([0-9]*\).*/\1/p')
    [ -z "$lo" ] || [ "$lo" -le "$need_min" ] || need_min=$lo
    [ -z "$hi" ] || [ "$hi" -ge "$need_max" ] || need_max=$hi
  else
    status=$(sed -n 's/^status //p' "$dir/figures")
    lines=$(wc -l <"$dir/output")
    bad=$(awk -v fields=1 -f "$reader" "$dir/output" | grep -c '^other$' || :)
    # A file run's twin: the held run just before it, its stack placed the same.
    twin=
    situation=${name#*-}
    case $situation in
    *_file) twin=$(ls -d "$runs"/*-"${situation%_file}_pipe" 2>/dev/null | head -n 1) || : ;;
    esac
    if [ "${situation%_file}" != "$situation" ] && [ -z "$twin" ]; then
      echo "$arch $name: FAILED: no held run ${situation%_file}_pipe to compare it with"
      failed=$((failed + 1))
    elif [ -n "$twin" ] && ! cmp -s "$dir/output" "$twin/output"; then
      echo "$arch $name: FAILED: its output is not ${twin##*/}'s: $(diff "$twin/output" "$dir/output" | head -n 3)"
      failed=$((failed + 1))
    elif [ "$status" = 139 ] && [ "$bad" -eq 0 ]; then
      same=
      [ -z "$twin" ] || same=", the same as ${twin##*/}'s"
      echo "$arch $name: status 139, $lines whole lines$same"
    else
      echo "$arch $name: FAILED: status $status, $bad lines not in the probe's formats"
      failed=$((failed + 1))
    fi
  fi
done
[ "$count" -eq "$expected" ] && [ "$count" -gt 0 ] ||
  { echo "$arch: the init made $expected runs, and the console shows $count"; exit 1; }
# The model's own bounds: a level needs its frame and less than a page more.
[ -z "$step" ] || [ "$need_min" -ge "$step" ] || need_min=$step
[ -z "$step" ] || [ "$need_max" -lt $((step + 4096)) ] || need_max=$((step + 4095))
if [ "$need_min" -gt "$need_max" ]; then
  echo "$arch: FAILED: no one need of a level explains every run (need $need_min..$need_max)"
  failed=$((failed + 1))
else
  echo "$arch: one need of a level, $need_min..$need_max bytes, explains all $count runs"
fi
[ "$failed" -eq 0 ] || { echo "$arch: $failed of $count runs differ from their prediction"; exit 1; }
