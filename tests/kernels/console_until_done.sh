#!/bin/sh
# Runs a boot (COMMAND, qemu-system) with its console into LOG until the
# init's last line, "kernel-test: N runs done", is there, and no longer:
# what the machine does after that line (the init's sync and reboot, which
# now and then never end on an emulated board) cannot change a result.
#
#   sh tests/kernels/console_until_done.sh SECONDS LOG COMMAND...
#
# Exits 0 once LOG holds that line (COMMAND stopped if still running), and
# prints its N; whatever the console puts right after the line on the same
# line (qemu's own "terminating on signal 15" as it is stopped) is no part
# of it. Otherwise exits with COMMAND's own status when it ends, or 124 when
# it is still running after SECONDS (it is then stopped, as timeout(1)
# stops it, and killed if it does not end), and prints nothing.
set -u
[ $# -ge 3 ] || { echo "usage: console_until_done.sh SECONDS LOG COMMAND..." >&2; exit 2; }
seconds=$1 log=$2
shift 2
done_line='kernel-test: [0-9][0-9]* runs done'

# Emptied here, before the boot starts: the first look must not find the
# last line of an earlier boot's console.
: >"$log"
# Prints the N of the done line.
count() { tr -d '\r' <"$log" | sed -n "s/.*\($done_line\).*/\1/p" | tail -n 1 | tr -dc 0-9; echo; }
started=$(date +%s)
timeout -k 5 "$seconds" "$@" </dev/null >"$log" 2>&1 &
pid=$!
while kill -0 "$pid" 2>/dev/null; do
  if grep -q "$done_line" "$log"; then
    # timeout passes the signal on to the whole boot.
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null # (the shell would say "Terminated")
    count
    exit 0
  fi
  sleep 0.5
done
status=0
wait "$pid" 2>/dev/null || status=$?
grep -q "$done_line" "$log" && { count; exit 0; }
# 137 once the time is up: the boot did not end on timeout's first signal,
# and its second killed it.
[ "$status" -ne 137 ] || [ $(($(date +%s) - started)) -lt "$seconds" ] || status=124
exit "$status"
