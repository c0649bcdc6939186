#!/bin/sh
# Runs the probe once and reads, while it runs, the figures that decide how
# many levels it reaches; then lets it run to its end.
#
#   sh tests/lib/held_run.sh DIR PROBE COMMAND...
#
# COMMAND (which must end by executing PROBE in its own process, as `env`,
# `exec` or `sh -c '...; exec PROBE'` do) runs with standard output into a
# pipe that is already full, so the probe waits in its first write. While it
# waits, DIR/figures gets from /proc what the kernel holds for it:
#   stack START END   its [stack] mapping, hexadecimal
#   permissions PERMS that mapping's permissions as maps shows them (rw-p)
#   above START END PERMS  the mapping right above it, where one begins at
#                     its end: the rest of a stack split in two
#   limit SOFT HARD   its stack limit in bytes, as the probe has set it
#   page BYTES        the page size of that mapping
# Then the pipe is drained and DIR/output gets what the probe writes (the
# bytes that filled the pipe left out), and DIR/figures the line
#   status N          the exit status, 128 + the signal that ended it
# Works in a POSIX shell with /proc, busybox's or dash with coreutils.
set -eu
[ $# -ge 3 ] || { echo "usage: held_run.sh DIR PROBE COMMAND..." >&2; exit 2; }
dir=$1 probe=$2
shift 2
mkdir -p "$dir"
fifo=$dir/pipe
rm -f "$fifo" "$dir/figures" "$dir/output"
mkfifo "$fifo"
exec 3<>"$fifo"

state() { sed -n 's/^State:[[:space:]]*\([A-Z]\).*/\1/p' "/proc/$1/status" 2>/dev/null; }
# Waits (up to 20 s) until process $1 sleeps, which a writer into a full pipe does.
wait_asleep() {
  tries=0
  until [ "$(state "$1")" = S ]; do
    tries=$((tries + 1))
    [ "$tries" -le 400 ] || { echo "held_run: process $1 never waited" >&2; exit 1; }
    sleep 0.05
  done
}
# Fills the pipe: big writes first, then single bytes into what is left.
cat /dev/zero >&3 &
wait_asleep $!
kill $! && wait $! 2>/dev/null || :
dd if=/dev/zero bs=1 >&3 2>/dev/null &
wait_asleep $!
kill $! && wait $! 2>/dev/null || :

"$@" >"$fifo" 3>&- &
pid=$!
tries=0
until [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$(readlink -f "$probe")" ] && [ "$(state $pid)" = S ]; do
  tries=$((tries + 1))
  [ "$tries" -le 400 ] || { echo "held_run: $probe never started or never waited" >&2; kill -9 $pid; exit 1; }
  sleep 0.05
done
{
  awk 'split($1, r, "-") && found && r[1] == end { print "above", r[1], r[2], $2 }
       { found = 0 }
       $NF == "[stack]" { print "stack", r[1], r[2]; print "permissions", $2; found = 1; end = r[2] }' "/proc/$pid/maps"
  awk '/^Max stack size/ { print "limit", $4, $5 }' "/proc/$pid/limits"
  awk '/\[stack\]/ { s = 1 } s && /^KernelPageSize:/ { print "page", $2 * 1024; exit }' "/proc/$pid/smaps"
} >"$dir/figures"

tr -d '\000' <"$fifo" >"$dir/output" 3>&- &
reader=$!
exec 3>&-
status=0
{ wait $pid; } 2>/dev/null || status=$?
wait $reader
echo "status $status" >>"$dir/figures"
rm -f "$fifo"
