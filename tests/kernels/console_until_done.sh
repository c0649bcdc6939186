#!/bin/sh
# Runs a boot (COMMAND, qemu-system) with its console into LOG until the
# init's last line, "kernel-test: N runs done", is there, and no longer:
# what the machine does after that line (the init's sync and reboot, which
# now and then never end on an emulated board) cannot change a result.
#
#   sh tests/kernels/console_until_done.sh SECONDS LOG COMMAND...
#
# SECONDS bounds the console's silence, not the boot: a boot whose console
# gets nothing new for SECONDS is stuck, however busy the machine, while a
# slow one that keeps writing goes on. The init writes a few lines for
# each run it makes.
#
# Exits 0 once LOG holds that line (COMMAND stopped if still running), and
# prints its N and the console's longest silence in seconds ("25 12");
# whatever the console puts right after the line on the same line (qemu's
# own "terminating on signal 15" as it is stopped) is no part of it.
# Otherwise exits with COMMAND's own status when it ends, or 124 when its
# console was silent for SECONDS (it is then stopped, as timeout(1) stops
# it, and killed if it does not end 5 s later), and prints nothing.
set -u
[ $# -ge 3 ] || { echo "usage: console_until_done.sh SECONDS LOG COMMAND..." >&2; exit 2; }
seconds=$1 log=$2
shift 2
done_line='kernel-test: [0-9][0-9]* runs done'

# Emptied here, before the boot starts: the first look must not find the
# last line of an earlier boot's console.
: >"$log"
# Prints the N of the done line and the longest silence.
count() { echo "$(tr -d '\r' <"$log" | sed -n "s/.*\($done_line\).*/\1/p" | tail -n 1 | tr -dc 0-9) $longest"; }
# timeout(1) with no time of its own: its SIGALRM is "time's up" (the boot
# is stopped, and killed 5 s later if it has not ended).
timeout -k 5 0 "$@" </dev/null >"$log" 2>&1 &
pid=$!
size=0 since=$(date +%s) longest=0 stopped=0
while kill -0 "$pid" 2>/dev/null; do
  if grep -q "$done_line" "$log"; then
    # timeout passes the signal on to the whole boot.
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null # (the shell would say "Terminated")
    count
    exit 0
  fi
  now=$(date +%s)
  grown=$(wc -c <"$log")
  if [ "$grown" -ne "$size" ]; then
    size=$grown since=$now
  elif [ $((now - since)) -ge "$seconds" ]; then
    kill -ALRM "$pid" 2>/dev/null
    stopped=1
    break
  fi
  [ $((now - since)) -le "$longest" ] || longest=$((now - since))
  sleep 0.5
done
status=0
wait "$pid" 2>/dev/null || status=$?
grep -q "$done_line" "$log" && { count; exit 0; }
# (137 where the boot did not end on the stop, and was killed)
[ "$stopped" -eq 0 ] || status=124
exit "$status"
