#!/bin/sh
# Holds tests/kernels/console_until_done.sh to its word with stand-ins for a
# boot: one that hangs after the init's last line is stopped at once and
# counts as done; one that hangs before it is stopped when its time is up
# (124), killed if it ignores that; one that ends early keeps its own
# status; one that keeps writing is not stopped, however long it takes,
# since the bound is on the console's silence; an earlier boot's last line
# in the log counts for nothing; none outlives the run. Once done it prints the line's run count,
# also where qemu's own words, as it is stopped, join that line.
#   check_console_until_done.sh CONSOLE_UNTIL_DONE
set -u
# shellcheck source=../lib/harness.sh
. "$(dirname "$0")/../lib/harness.sh"
helper=$1
plan 9

# An earlier boot's console, with its last line, where the next boot's goes.
echo 'kernel-test: 3 runs done' >"$work/after_an_earlier_boot.log"
# name | seconds | the stand-in's script | status wanted | at most seconds taken | printed
while IFS='|' read -r name seconds script wanted most printed_wanted; do
  [ -n "$name" ] || continue
  started=$(date +%s)
  status=0
  printed=$(sh "$helper" "$seconds" "$work/$name.log" sh -c "echo \$\$ >'$work/$name.pid'; $script") || status=$?
  taken=$(($(date +%s) - started))
  problems=
  [ "$status" -eq "$wanted" ] || problems="$problems status $status, not $wanted; its console: $(cat "$work/$name.log");"
  printed=${printed%% *}
  [ "$printed" = "$printed_wanted" ] || problems="$problems printed \"$printed\", not \"$printed_wanted\";"
  [ "$taken" -le "$most" ] || problems="$problems took $taken s, more than $most;"
  # (A stand-in killed but not yet reaped by its new parent is gone too.)
  pid=$(cat "$work/$name.pid")
  if kill -0 "$pid" 2>/dev/null && [ "$(cut -d' ' -f3 "/proc/$pid/stat" 2>/dev/null)" != Z ]; then
    problems="$problems the stand-in still runs after the helper ended;"
  fi
  if [ -z "$problems" ]; then ok "$name: status $status, $taken s (at most $most)"; else not_ok "$name:$problems"; fi
done <<'CASES'
hangs_after_the_last_line|60|echo 'kernel-test: 3 runs done'; exec sleep 60|0|5|3
ends_after_the_last_line|60|echo 'kernel-test: 3 runs done'; exit 0|0|5|3
stopped_with_qemus_words_on_the_line|60|printf 'kernel-test: 25 runs done\\r'; trap 'printf \"qemu-system-ppc64: terminating on signal 15\"; exit 0' TERM; while :; do sleep 0.1; done|0|5|25
slow_and_steady|3|for i in 1 2 3 4 5 6; do echo "kernel-run: begin $i"; sleep 1; done; echo 'kernel-test: 6 runs done'; exec sleep 60|0|15|6
hangs_before_it|2|echo 'kernel-run: begin plain'; exec sleep 60|124|6|
ignores_the_stop|2|trap '' TERM; echo 'kernel-run: begin plain'; sleep 60|124|10|
ends_before_it|60|echo 'kernel-run: begin plain'; exit 3|3|5|
ends_without_a_word|60|exit 0|0|5|
after_an_earlier_boot|2|echo 'kernel-run: begin plain'; exec sleep 60|124|6|
CASES
