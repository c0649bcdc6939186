#!/usr/bin/env bash
# Where a whole run's time goes, for the probe and its two floors (Linux):
#   1. user-space instructions by part, counted with callgrind;
#   2. the phases of real runs, timed by tracing the exec, every write(2)
#      and the fault with perf (needs root, or perf_event_paranoid -1).
#
#   bash bench/breakdown.sh            RUNS=N sets the traced runs of each (300)
#
# BASELINE=PATH adds another build of the probe, as "baseline", to set its
# figures beside this tree's in the same runs.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-300}
dir=build-bench/1mib
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DSTACK_PROBE_BENCH=ON >/dev/null
cmake --build "$dir" -j 4 >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Short names, so that the traced command names stay apart.
cp "$dir/stack-probe-floor" "$work/floor"
cp "$dir/stack-probe-floor-writes" "$work/writes"
cp "$dir/stack-probe" "$work/probe"
programs=(floor writes probe)
if [ -n "${BASELINE:-}" ]; then
  cp "$BASELINE" "$work/baseline"
  programs+=(baseline)
fi

# Inclusive instruction count of the first function matching PATTERN, or 0.
inclusive() { # inclusive ANNOTATION PATTERN
  awk -v pattern="$2" '$0 ~ pattern { gsub(",", "", $1); print $1; found = 1; exit }
                       END { if (!found) print 0 }' "$1"
}

echo "## Instructions in user space (callgrind, 1 MiB stack)"
echo
echo "| run | total | before main | formatting | printing lines | rest of main |"
echo "| --- | ---: | ---: | ---: | ---: | ---: |"
for name in "${programs[@]}"; do
  (cd "$work" && valgrind --tool=callgrind --main-stacksize=1048576 \
    --callgrind-out-file="$work/$name.callgrind" "./$name" >/dev/null 2>&1) 2>/dev/null || true
  callgrind_annotate --inclusive=yes --threshold=100 "$work/$name.callgrind" >"$work/$name.txt"
  total=$(inclusive "$work/$name.txt" 'PROGRAM TOTALS')
  main=$(inclusive "$work/$name.txt" '\?\?\?:main ')
  formatting=$(inclusive "$work/$name.txt" 'format_grouped_hex')
  printing=$(($(inclusive "$work/$name.txt" ':__printf_chk ') + $(inclusive "$work/$name.txt" ':fflush ')))
  echo "| $name | $total | $((total - main)) | $formatting | $printing | $((main - formatting - printing)) |"
done
echo
echo "## Phases of a run (perf trace points, median µs of $runs runs each)"
echo
# Each run's events: its exec, each write(2), and the fault's signal.
(cd "$work" && perf record -q -o "$work/trace.data" -e sched:sched_process_exec \
  -e syscalls:sys_enter_write -e signal:signal_generate -- \
  sh -c "for i in \$(seq $runs); do for p in ${programs[*]}; do ./\$p; done; done >/dev/null 2>&1; true")
perf script -i "$work/trace.data" --ns -F comm,pid,time,event 2>/dev/null | awk -v order="${programs[*]}" '
  function median(list, n,    i, j, t, k, a) {
    k = split(list, a, " ")
    for (i = 2; i <= k; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
    return k % 2 ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2
  }
  function us(seconds) { return sprintf("%.1f", seconds * 1e6) }
  $4 ~ /exec/ { start[$2] = $3; name[$2] = $1; writes[$2] = 0; next }
  $4 ~ /write/ && ($2 in start) { at[$2, writes[$2]++] = $3; next }
  $4 ~ /signal/ && ($2 in start) {
    p = $2; c = name[p]; n = writes[p]
    total[c] = total[c] " " us($3 - start[p])
    if (n >= 3) {
      first[c] = first[c] " " us(at[p, 0] - start[p])
      zero[c] = zero[c] " " us(at[p, 1] - at[p, 0])
      level[c] = level[c] " " sprintf("%.3f", 1e6 * (at[p, n - 1] - at[p, 1]) / (n - 2))
      last[c] = last[c] " " us($3 - at[p, n - 1])
      lines[c] = n
    }
    delete start[p]
  }
  END {
    print "| run | exec to fault | exec to start line | start line to level 0 | per later level | last line to fault | lines |"
    print "| --- | ---: | ---: | ---: | ---: | ---: | ---: |"
    count = split(order, names, " ")
    for (i = 1; i <= count; i++) {
      c = names[i]
      if (lines[c]) {
        printf "| %s | %.1f | %.1f | %.1f | %.2f | %.1f | %d |\n", c, median(total[c]), median(first[c]),
               median(zero[c]), median(level[c]), median(last[c]), lines[c]
      } else {
        printf "| %s | %.1f | - | - | - | - | 0 |\n", c, median(total[c])
      }
    }
  }'
echo
echo "## Before the start line (perf trace points, median of $runs runs each)"
echo
# Each run's system calls and page faults up to its first write(2). main
# begins with getrlimit, the second prlimit64 of the run (the C library's
# start makes the first).
(cd "$work" && perf record -q -o "$work/start.data" -e sched:sched_process_exec \
  -e raw_syscalls:sys_enter -e exceptions:page_fault_user -- \
  sh -c "for i in \$(seq $runs); do for p in ${programs[*]}; do ./\$p; done; done >/dev/null 2>&1; true")
perf script -i "$work/start.data" --ns -F comm,pid,time,event,trace 2>/dev/null | awk -v order="${programs[*]}" '
  function median(list,    i, j, t, k, a) {
    k = split(list, a, " ")
    for (i = 2; i <= k; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
    return k % 2 ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2
  }
  $4 ~ /exec/ { start[$2] = $3; name[$2] = $1; limits[$2] = 0; main[$2] = 0; faults[$2] = 0; calls[$2] = 0; next }
  !($2 in start) { next }
  $4 ~ /page_fault/ { faults[$2]++; next }
  $4 ~ /sys_enter/ {
    p = $2; nr = $6 + 0
    if (nr == 302 && ++limits[p] == 2) {
      main[p] = $3; before[name[p]] = before[name[p]] " " faults[p]; faults[p] = 0
    }
    if (main[p]) calls[p]++
    if (nr == 1 && main[p]) {
      c = name[p]
      to_main[c] = to_main[c] " " sprintf("%.1f", (main[p] - start[p]) * 1e6)
      to_line[c] = to_line[c] " " sprintf("%.1f", ($3 - main[p]) * 1e6)
      after[c] = after[c] " " faults[p]; syscalls[c] = syscalls[c] " " calls[p]
      delete start[p]
    }
  }
  END {
    print "| run | exec to main µs | main to start line µs | page faults before main | page faults in main before the start line | system calls in main up to the start line |"
    print "| --- | ---: | ---: | ---: | ---: | ---: |"
    count = split(order, names, " ")
    for (i = 1; i <= count; i++) {
      c = names[i]
      if (c in to_main) {
        printf "| %s | %.1f | %.1f | %d | %d | %d |\n", c, median(to_main[c]), median(to_line[c]), median(before[c]), median(after[c]), median(syscalls[c])
      }
    }
  }'
