#!/bin/sh
# The reader of the probe's lines, draw/probe_lines.awk: each line of the
# first table must give its fields (-v fields=1); each text of the second,
# its number; each pair of the third, its difference; each run of the
# fourth, the first thing expected that it lacks.
# shellcheck source=harness.sh
. "$(dirname "$0")/harness.sh"
reader=$root/draw/probe_lines.awk
# Each table's cases are NAME|INPUT|WANTED; a case run prints INPUT's result.
table() { grep -c . "$1"; }
run_table() {
  program=$1 cases=$2
  plan "$(table "$cases")"
  while IFS='|' read -r input want; do
    got=$(printf '%b\n' "$input" | awk -v fields=1 -f "$reader" -f "$program" | tail -n 1)
    if [ "$got" = "$want" ]; then ok "$input: $want"; else not_ok "$input: \"$got\", not \"$want\""; fi
  done <"$cases"
}

echo '{}' >"$work/fields.awk"
cat >"$work/lines" <<'EOF2'
First location on stack: 12,FF7C|start 12,FF7C
First location on stack: ?|start ?
First location on stack: 12,FF7C\r|start 12,FF7C
First location on stack: 12,ff7c|other
First location on stack: 012,FF7C|other
First location on stack: 12FF7C|other
First location on stack: 12,FF7C |other
Iteration =   0:  Stack Top/Bottom/Bytes: 12,FF7C  12,F000  3964|level 0 12,FF7C 12,F000 3964
Iteration = 123:  Stack Top/Bottom/Bytes: F900,0540  F900,A3E0  -40608|level 123 F900,0540 F900,A3E0 -40608
Iteration = 1234:  Stack Top/Bottom/Bytes: 12,FF7C  ?  3964|level 1234 12,FF7C ? 3964
Iteration = 0:  Stack Top/Bottom/Bytes: 12,FF7C  12,F000  3964|other
Iteration =   0: Stack Top/Bottom/Bytes: 12,FF7C  12,F000  3964|other
Iteration =   0:  Stack Top/Bottom/Bytes: 12,FF7C  12,F000  +3964|other
Iteration =   0:  Stack Top/Bottom/Bytes: 12,FF7C  1,2F000  3964|other
Segmentation fault|other
EOF2
run_table "$work/fields.awk" "$work/lines"

# The number of a text, and the difference of two (exact beyond 2^32).
printf '%s\n' 'BEGIN { fields = 0 } { split($0, a, " "); printf "%.0f\n", a[2] == "" ? probe_value(a[1]) : probe_difference(a[1], a[2]) }' >"$work/value.awk"
cat >"$work/values" <<'EOF2'
12,FF7C|1245052
FFFF,FFFF|4294967295
A|10
1,0000|65536
0x7ffffffff000|140737488351232
7fff,ffff,f000|140737488351232
FFFF,FFFF,FFFF,3000 FFFF,FFFF,FFFE,E8D0|18224
F8FF,B000 F900,0540|-21824
12,FF7C FF7C|1179648
EOF2
run_table "$work/value.awk" "$work/values"

# A run, line by line: what the first line that does not follow expected.
printf '%s\n' 'BEGIN { fields = 0; probe_run_begin() } { e = probe_run($0); if (e != "") { print e; exit } } END { if (e == "") print "good" }' >"$work/run.awk"
level() { echo "Iteration = $(printf '%3d' "$1"):  Stack Top/Bottom/Bytes: $2  $3  $4"; }
start='First location on stack: 1,0000\n'
cat >"$work/runs" <<EOF2
$start$(level 0 1,0000 F000 4096)\n$(level 1 1,0000 E000 8192)|good
$(level 0 1,0000 F000 4096)|the start line "First location on stack: ADDRESS", found "$(level 0 1,0000 F000 4096)"
$start$start|level 0's line, found a second start line (two runs in one input?)
${start}oops|a level line "Iteration = LEVEL:  Stack Top/Bottom/Bytes: TOP  BOTTOM  BYTES", found "oops"
$start$(level 1 1,0000 F000 4096)|level 0, found level 1 (two runs in one input?)
$start$(level 0 1,0001 F001 4096)|Top 1,0000, the first location, found 1,0001 (two runs in one input?)
$start$(level 0 1,0000 F000 4095)|Bytes 4096 (Top minus Bottom), found 4095
$start$(level 0 1,0000 1,0000 0)|level 0's Bottom away from the first location, found a distance of 0
$start$(level 0 1,0000 F000 4096)\n$(level 1 1,0000 F000 4096)|a distance beyond level 0's 4096, found 4096
$start$(level 0 1,0000 F000 4096)\n$(level 1 1,0000 1,1000 -4096)|a distance beyond level 0's 4096, found -4096
EOF2
run_table "$work/run.awk" "$work/runs"

# The step of the first run with a level 2.
plan 1
printf 'First location on stack: 1,0000\n%s\n%s\n%s\n' "$(level 0 1,0000 F000 4096)" "$(level 1 1,0000 C000 16384)" \
  "$(level 2 1,0000 9000 28672)" >"$work/steps"
step=$(awk -v fields=step -f "$reader" "$work/steps" "$work/steps")
if [ "$step" = 12288 ]; then ok "the step of a run: 12288"; else not_ok "the step of a run: \"$step\", not 12288"; fi
