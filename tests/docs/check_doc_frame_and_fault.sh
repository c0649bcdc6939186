#!/usr/bin/env bash
# Holds what the README ("The figures of the run above, worked out") and
# docs/classroom.md say of the Quick start's build to that build and its
# runs: the parts of a frame as its disassembly shows them, where the
# stack's top lies, the fault as strace, dmesg and gdb see it, and the
# `ulimit -s` below which fewer levels fit. Each command the docs give is
# run as they write it, in a folder where build/release is the build under
# test; each figure is read from what it printed and compared with the one
# the doc states.
#
#   bash tests/docs/check_doc_frame_and_fault.sh [BUILD]   BUILD: build/release
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd) || exit 1
. "$root/tests/lib/need_tool.sh"
need_tool objdump binutils
need_tool setarch util-linux
need_tool strace strace
need_tool gdb gdb
[ -x "$build/stack-probe" ] || { echo "FAIL $build holds no stack-probe"; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/doc-frame-and-fault.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/build" && ln -s "$build" "$work/build/release"
cd "$work" || exit 1
failures=0
fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}

# A doc's text with its lines joined (a drawing's, its texts').
joined() {
  case $1 in
  *.svg) sed -n 's/^<text [^>]*>\(.*\)<\/text>$/\1/p' "$root/$1" | tr -s ' \n' ' ' ;;
  *) tr -s ' \n' ' ' <"$root/$1" ;;
  esac
}
# documented FILE COMMAND: runs COMMAND, which FILE must give as it stands
# here, by bash in this folder; its output, with its errors, into the file
# "out" (empty where the doc lacks the command).
documented() {
  [ "$1" != docs/classroom.md ] || echo "$2" >>"$work/ran-commands"
  case $(joined "$1") in
  *"$2"*) bash -c "$2" >out 2>&1 ;;
  *) fail "$1 no longer gives the command: $2" && : >out ;;
  esac
}
# hold FILE WHAT PATTERN RAN: FILE states WHAT in the text that PATTERN, an
# extended regular expression, matches; the run made it RAN.
hold() {
  local stated
  stated=$(joined "$1" | grep -oE -- "$3" | head -n 1)
  if [ -z "$stated" ]; then
    fail "$1 does not state $2 (no text like /$3/); the run: '$4'"
  elif [ "$stated" != "$4" ]; then
    fail "$1 states $2 as '$stated'; the run: '$4'"
  else
    echo "ok   $1: $2: $4"
  fi
}
# kernel_hold FILE WHAT PATTERN RAN: hold, for a figure the kernel decides
# (where the stack's top lies and what it puts above the first location,
# the fault's address, the limits that follow, how many faults it logs
# and how its line reads):
# only under the kernel the docs read them under, which docs/classroom.md
# names; under another one it is skipped, saying so.
doc_kernel=$(joined docs/classroom.md | sed -nE 's/.*`uname -r` printed `([^`]+)`.*/\1/p')
[ -n "$doc_kernel" ] || fail "docs/classroom.md does not name the kernel its figures were read under (\`uname -r\` printed \`...\`)"
kernel_hold() {
  if [ "$(uname -r)" = "$doc_kernel" ]; then
    hold "$@"
  else
    echo "skip $1: $2: read under $doc_kernel, and this is $(uname -r); the run: '$4'"
  fi
}
grouped() { echo "$1" | sed -e ':a' -e 's/\([0-9]\)\([0-9]\{3\}\)\($\|,\)/\1,\2\3/' -e 'ta'; }
# A number and an address as the docs group them.
n='[0-9]{1,3}(,[0-9]{3})*'
h='[0-9A-F]{1,4}(,[0-9A-F]{4})*'
grouped_hex() { echo "$1" | sed -e ':a' -e 's/\([0-9A-F]\)\([0-9A-F]\{4\}\)\($\|,\)/\1,\2\3/' -e 'ta'; }
word() {
  local words=(zero one two three four five six seven eight nine ten)
  echo "${words[$1]:-$1}"
}
# The instructions of a disassembly, "ADDRESS MNEMONIC OPERANDS", blanks squeezed.
instructions() { sed -nE 's/^ *([0-9a-f]+):\t(.*)$/\1 \2/p' | tr -s ' \t' ' '; }

reservation=$(sed -n 's/^STACK_PROBE_RESERVATION:STRING=//p' "$build/CMakeCache.txt")
ballast=$((${reservation:-0} / 20))
documented docs/classroom.md "build/release/stack-probe | cat > run.txt"
distances=$(sed -nE 's/^Iteration = +[0-9]+: .* (-?[0-9]+)$/\1/p' run.txt)
level0=$(echo "$distances" | sed -n 1p)
step=$(($(echo "$distances" | sed -n 2p) - level0))
echo "the run: level 0 $level0 bytes, step $step, $ballast bytes never used"
documented docs/classroom.md "grep '^Iteration' run.txt | awk 'NR > 1 { print \$NF - last } { last = \$NF }' | sort -u"
hold docs/classroom.md "what the step command prints" "prints one number, [0-9]+" "prints one number, $(tr '\n' ' ' <out | sed 's/ $//')"

# What a frame holds: the entry of descend, from its disassembly.
descend_command="objdump -d --no-show-raw-insn build/release/stack-probe | awk '/<_Z7descendi>:\$/,/call/'"
documented docs/classroom.md "$descend_command"
instructions <out >descend.txt
pushes=$(grep -c '^[0-9a-f]* push ' descend.txt)
loop=$(grep -n '^[0-9a-f]* sub \$0x1000,%rsp$' descend.txt | head -n 1 | cut -d: -f1)
loop=${loop:-999999}
loop_sub=$(sed -n "${loop}p" descend.txt | cut -d' ' -f2-)
loop_store=$(sed -n "$((loop + 1))p" descend.txt)
touching=${loop_store%% *}
loop_store=${loop_store#* }
mark=$(sed -n "$((loop - 1))p" descend.txt | cut -d' ' -f2-)
pages=$(echo "$mark" | sed -nE 's/^lea -0x([0-9a-f]+)\(%rsp\),.*/\1/p')
pages=$((0x${pages:-0} / 4096))
rest=$(sed -nE '/ sub \$0x1000,%rsp$/d; s/^[0-9a-f]+ sub \$(0x[0-9a-f]+),%rsp$/\1/p' descend.txt | head -n 1)
guard=$(sed -n '/ mov %fs:0x28,%rax$/{n;p;}' descend.txt | sed -nE 's/.* mov %rax,(0x[0-9a-f]+)\(%rsp\)$/\1/p')
guard_bytes=0
[ -z "$guard" ] || guard_bytes=8
frame=$((8 + 8 * pushes + pages * 4096 + ${rest:-0}))
[ "$frame" -eq "$step" ] || fail "the frame read from descend's disassembly, $frame bytes, is not the run's step, $step"
call=$((step - ballast - 64))
alignment=$((call - 8 - 8 * pushes - guard_bytes))
hold docs/classroom.md "descend's first instruction" "it begins \`[^\`]*\`" "it begins \`$(sed -n '1s/^[0-9a-f]* //p' descend.txt)\`"
hold docs/classroom.md "descend's saved registers" "then [a-z]+ \`push\`es \([0-9]+ bytes" "then $(word "$pushes") \`push\`es ($((8 * pushes)) bytes"
hold docs/classroom.md "the page-touching loop" "\(\`sub [^\`]*\`, \`or[^\`]*\`:" "(\`$loop_sub\`, \`$loop_store\`:"
hold docs/classroom.md "the pages the loop touches" "[0-9]+ pages down to the mark that \`[^\`]*\` sets" "$pages pages down to the mark that \`$mark\` sets"
hold docs/classroom.md "the rest of descend's frame" "then \`sub [^\`]*\`, and" "then \`sub \$$rest,%rsp\`, and"
hold docs/classroom.md "where the guard is stored" "guard stored at \`[^\`]*\`" "guard stored at \`${guard:-none}(%rsp)\`"
hold docs/classroom.md "the frame's sum" "8 \+ [0-9]+ \+ [0-9]+ × 4096 \+ 0x[0-9a-f]+ \($n\) = $n" \
  "8 + $((8 * pushes)) + $pages × 4096 + $rest ($(grouped $((rest)))) = $(grouped "$step")"
hold docs/classroom.md "the bytes for the call" "[0-9,]+ − [0-9,]+ − 64 = [0-9]+ bytes for the call" \
  "$(grouped "$step") − $(grouped "$ballast") − 64 = $call bytes for the call"
hold docs/classroom.md "the call's parts" "the return address \([0-9]+\), the saved registers \([0-9]+\), the guard \([0-9]+\) and [0-9]+ of alignment" \
  "the return address (8), the saved registers ($((8 * pushes))), the guard ($guard_bytes) and $alignment of alignment"
hold README.md "the call's parts" "the return address the call pushes \([0-9]+\), [a-z]+ saved registers \([0-9]+\), the stack protector's guard value \([0-9]+\), and [0-9]+ bytes" \
  "the return address the call pushes (8), $(word "$pushes") saved registers ($((8 * pushes))), the stack protector's guard value ($guard_bytes), and $alignment bytes"
hold README.md "the step's parts" "[0-9,]+ = [0-9,]+ \(never used\)" "$(grouped "$step") = $(grouped "$ballast") (never used)"
hold README.md "the bytes for the call" "of Bottom\) \+ [0-9]+\." "of Bottom) + $call."
hold README.md "where a level's frame begins" "begins with the call's [0-9]+ bytes" "begins with the call's $call bytes"
hold README.md "the call's share of level 0" "\([0-9]+ bytes, below\)" "($call bytes, below)"

# Level 0's distance: what lies below main's local, and the call.
main_awk="awk '/<main>:\$/,/call.*descend/'"
case $(joined docs/classroom.md) in *"$main_awk"*) ;; *) fail "docs/classroom.md no longer reads main with: $main_awk" ;; esac
local=$(bash -c "${descend_command%%|*}| $main_awk" | instructions | sed -nE 's/.* lea (0x[0-9a-f]+)\(%rsp\),.*/\1/p' | head -n 1)
below=$((${local:-0}))
[ $((below + call)) -eq "$level0" ] || fail "main's $below bytes below its local and the call's $call do not make the run's level 0, $level0"
hold docs/classroom.md "main's local" "its local lies at \`[^\`]*\`, so [0-9]+ bytes" "its local lies at \`${local:-none}(%rsp)\`, so $below bytes"
hold docs/classroom.md "level 0's distance" "the rest \([0-9]+ here\): [0-9]+" "the rest ($call here): $level0"
hold README.md "main's share of level 0" "below its first local \([0-9]+ bytes here\)" "below its first local ($below bytes here)"
hold README.md "where level 0's never-used bytes lie" "lies from [0-9,]+ to [0-9,]+ bytes below" "lies from $level0 to $(grouped $((level0 + ballast))) bytes below"

# Where the block lies in the frame: Bottom is the highest address descend
# takes from its stack pointer (lea X(%rsp)), the block the 52,428 bytes
# below it; below the block, the texts' 64 bytes end the frame.
bottom_at=$(sed -nE 's/^[0-9a-f]+ lea (0x[0-9a-f]+)\(%rsp\),.*/\1/p' descend.txt | while read -r x; do echo $((x)); done | sort -n | tail -n 1)
block_at=$(printf '0x%x' $((${bottom_at:-0} - ballast)))
hold docs/classroom.md "where the block begins" "the block begins at \`[^\`]*\`, above the texts' [0-9]+ bytes" \
  "the block begins at \`$block_at(%rsp)\`, above the texts' $((block_at)) bytes"

# Where the frames end, seen from outside: gdb's stack pointer of the deepest
# level that printed (frame 1 at the fault), against the docs' sums of what a
# frame holds below Bottom and of main's bytes and the frames.
levels=$(echo "$distances" | wc -l)
deepest=$(echo "$distances" | tail -n 1)
documented docs/classroom.md "gdb -q -batch -ex run -ex 'frame 1' -ex 'print *(long *) &first_stack_location - (long) \$sp' build/release/stack-probe 2>&1 | tail -n 1"
frame_end=$(sed -nE 's/^\$1 = ([0-9]+)$/\1/p' out)
frame_end=${frame_end:-0}
hold docs/classroom.md "what gdb printed" "printed \`\\\$1 = [0-9]+\`" "printed \`\$1 = $frame_end\`"
for file in README.md docs/classroom.md docs/stack-probe-run.svg; do
  hold $file "where the deepest level's frame ends" "$n \+ $n \+ 64 = $n bytes below" \
    "$(grouped "$deepest") + $(grouped "$ballast") + 64 = $(grouped "$frame_end") bytes below"
  hold $file "the frames' sum" "frames, [0-9]+ \+ [0-9]+ × $n" "frames, $below + $levels × $(grouped "$frame")"
  hold $file "where a further frame would end" "$n \+ $n = $n bytes below the first location, past" \
    "$(grouped "$frame_end") + $(grouped "$frame") = $(grouped $((frame_end + frame))) bytes below the first location, past"
done
[ $((below + levels * frame)) -eq "$frame_end" ] ||
  fail "main's $below bytes and $levels frames of $frame (the disassembly's) are not gdb's $frame_end"

# Where the top is, with address randomisation off and no environment.
documented docs/classroom.md "env -i setarch -R cat /proc/self/maps | grep stack"
stack=$(cut -d' ' -f1,2 out)
top=${stack%% *}
top=$((0x${top#*-}))
documented docs/classroom.md "env -i setarch -R build/release/stack-probe | head -n 1"
first=$(sed -n 's/^First location on stack: //p' out)
documented README.md "env -i setarch -R build/release/stack-probe | head -n 1"
above=$((top - 0x$(echo "$first" | tr -d ,)))
top_hex=$(printf '%X' "$top")
kernel_hold docs/classroom.md "the stack's mapping" "showed \`[0-9a-f]+-[0-9a-f]+ [rwxp-]+ \.\.\. \[stack\]\`" "showed \`$stack ... [stack]\`"
kernel_hold docs/classroom.md "the first location and the top" "showed \`[0-9A-F,]+\`: 0x[0-9A-F]+ − 0x[0-9A-F]+ = [0-9,]+ bytes above" \
  "showed \`$first\`: 0x$top_hex − 0x$(echo "$first" | tr -d ,) = $(grouped "$above") bytes above"
kernel_hold README.md "the first location and the top" "\([0-9,]+ bytes in a run with an empty environment: \`[^\`]*\` shows $h, and the stack ends at $h" \
  "($(grouped "$above") bytes in a run with an empty environment: \`env -i setarch -R build/release/stack-probe | head -n 1\` shows $first, and the stack ends at $(grouped_hex "$top_hex")"
kernel_hold README.md "the stack's top" "line, \`[0-9a-f]+\` here\)" "line, \`$(printf '%x' "$top")\` here)"

room=$((${reservation:-0} - above - frame_end))
for file in README.md docs/classroom.md; do
  kernel_hold $file "the room left below the deepest frame" "leave $n bytes within the limit" \
    "leave $(grouped "$room") bytes within the limit"
  # On any kernel: the room the doc states is what its own bytes above the
  # first location leave below gdb's end of the deepest frame.
  stated=$(joined $file | grep -oE "those [0-9]+( bytes)? leave $n bytes within the limit" | head -n 1)
  stated_above=$(echo "$stated" | sed -nE 's/^those ([0-9]+).*/\1/p')
  stated_room=$(echo "$stated" | sed -nE 's/.* leave ([0-9,]+) bytes.*/\1/p' | tr -d ,)
  if [ -z "$stated" ] || [ "$stated_room" -ne $((${reservation:-0} - stated_above - frame_end)) ]; then
    fail "$file: the room it leaves within the limit, '${stated:-none}', is not ${reservation:-0} − ${stated_above:-?} − gdb's $frame_end"
  else
    echo "ok   $file: $stated, ${reservation:-0} − $stated_above − $frame_end"
  fi
done
# On any kernel: the room the run leaves is less than a frame, and none is
# missing (the deepest level's frame fitted).
[ "$room" -ge 0 ] && [ "$room" -lt "$frame" ] ||
  fail "the run leaves $room bytes below the deepest frame within the limit, not between 0 and a frame of $frame"

# The fault, seen by strace.
documented docs/classroom.md "env -i setarch -R strace -e trace=none build/release/stack-probe 2>&1 >/dev/null | tail -n 2"
mv out strace.txt
limit=$((top - ${reservation:-0}))
kernel_hold docs/classroom.md "what strace prints" "printed \`--- [^\`]*\` and \`\+\+\+ [^\`]*\`" "printed \`$(sed -n 1p strace.txt)\` and \`$(sed -n 2p strace.txt)\`"
kernel_hold docs/classroom.md "the top and the limit" "The stack's top is 0x[0-9a-f]+, so the limit lies at 0x[0-9a-f]+" \
  "The stack's top is $(printf '0x%x' "$top"), so the limit lies at $(printf '0x%x' "$limit")"
address=$(sed -nE 's/.*si_addr=(0x[0-9a-f]+).*/\1/p' strace.txt)
[ $((${address:-0})) -lt "$limit" ] && [ $((${address:-0})) -ge $((limit - 4096)) ] ||
  fail "strace's si_addr ${address:-(none)} is not in the page just below the limit, $(printf '0x%x' "$limit")"

# The fault in the kernel's log: the command names the run's own process, so
# other runs' lines are not read. The kernel logs at most a few faults in
# five seconds and says how many it held back ("callbacks suppressed"): a
# run whose line it held back is run again after a pause, and where other
# processes' faults keep it held back it is skipped, saying so.
hold docs/classroom.md "the faulting instruction's offset" "and \`[0-9a-f]+\` the offset" "and \`$touching\` the offset"
if ! dmesg >/dev/null 2>&1; then
  echo "skip dmesg: the kernel's log cannot be read here (root, or kernel.dmesg_restrict=0)"
elif [ "$(cat /proc/sys/debug/exception-trace 2>/dev/null)" = 0 ]; then
  echo "skip dmesg: the kernel logs no faults here (debug.exception-trace is 0)"
else
  kernel_hold docs/classroom.md "how many faults the kernel logs" "at most [0-9]+ such lines in [0-9]+ seconds" \
    "at most $(cat /proc/sys/kernel/printk_ratelimit_burst) such lines in $(cat /proc/sys/kernel/printk_ratelimit) seconds"
  # The times of the log's lines, in seconds since boot: whether the kernel
  # held back any line since the first run.
  since=$(dmesg | tail -n 1 | sed -nE 's/^\[ *([0-9.]+)\].*/\1/p')
  held_back() {
    dmesg | awk -v since="${since:-0}" '/show_signal_msg: [0-9]+ callbacks suppressed/ {
      time = $0; sub(/^\[ */, "", time); sub(/\].*/, "", time); if (time + 0 > since + 0) n++ } END { print n + 0 }'
  }
  for pause in 0 6 6 6 6 6; do
    sleep "$pause"
    documented docs/classroom.md "build/release/stack-probe > /dev/null & wait \$!; dmesg | grep \"stack-probe\\[\$!\\]\""
    line=$(grep segfault out | tail -n 1) # the run's: an earlier process of its number may have left a line
    [ -z "$line" ] || break
  done
  if [ -z "$line" ] && [ "$(held_back)" -gt 0 ]; then
    echo "skip dmesg: the kernel held back the run's line six times, as other processes faulted at the same time"
  elif [ -z "$line" ]; then
    fail "dmesg holds no line of the run's fault"
  else
    kernel_hold docs/classroom.md "the fault's error and offset in the log" "error [0-9]+ in stack-probe\[[0-9a-f]+," \
      "$(echo "$line" | grep -oE 'error [0-9]+ in stack-probe\[[0-9a-f]+,')"
    at=$(echo "$line" | sed -nE 's/.* segfault at ([0-9a-f]+) .*/\1/p')
    sp=$(echo "$line" | sed -nE 's/.* sp ([0-9a-f]+) .*/\1/p')
    [ -n "$at" ] && [ $((0x$at)) -eq $((0x${sp:-1})) ] || fail "dmesg: the fault's address is not the stack pointer: $line"
  fi
fi

# The fault seen by gdb: on the core where the kernel writes one beside the
# program, and in a run under gdb everywhere.
frames() {
  awk '/^#[0-9]+ / { n = substr($1, 2); f = ($3 == "in") ? $4 : $2 }
       /^#[0-9]+ / && n == 0 { first = f }
       /^#[0-9]+ / && f == first { last = n }
       /^#[0-9]+ / && n == last + 1 && f != first { printf "frames `#0` to `#%d` in `%s`, `#%d` in `%s`", last, first, n, f }'
}
instruction() { sed -nE 's/^=> 0x[0-9a-f]+ (<[^>]*>:)[[:space:]]+(.*)$/`=> \1 \2`/p' | tr -s ' '; }
# gdb_holds HOW OUTPUT: gdb's backtrace and instruction in OUTPUT.
gdb_holds() {
  hold docs/classroom.md "gdb's frames $1" "frames \`#[0-9]+\` to \`#[0-9]+\` in \`[^\`]*\`, \`#[0-9]+\` in \`[^\`]*\`" "$(echo "$2" | frames)"
  hold docs/classroom.md "gdb's faulting instruction $1" "\`=> <[^\`]*\`" "$(echo "$2" | instruction)"
}
if [ "$(cat /proc/sys/kernel/core_pattern)" = core ] && [ "$(cat /proc/sys/kernel/core_uses_pid)" = 0 ]; then
  documented docs/classroom.md "ulimit -c unlimited; build/release/stack-probe > run.txt"
  documented docs/classroom.md "gdb -q -batch -ex bt -ex 'x/i \$pc' build/release/stack-probe core"
  gdb_holds "on the core" "$(cat out)"
  megabytes=$(stat -c %s core | awk '{ printf "%.1f", $1 / 1e6 }')
  hold docs/classroom.md "the core's size" "leaves \`core\` \([0-9.]+ MB here" "leaves \`core\` ($megabytes MB here"
  hold README.md "the core's size" "a core file \([0-9.]+ MB with the 1 MiB stack" "a core file ($megabytes MB with the 1 MiB stack"
else
  echo "skip gdb on the core: the kernel leaves no file named core beside the program (see /proc/sys/kernel/core_pattern and core_uses_pid)"
fi
documented docs/classroom.md "gdb -q -batch -ex run -ex bt -ex 'x/i \$pc' build/release/stack-probe"
gdb_holds "in a run under it" "$(cat out)"

# The README's table of environments, as the command under it prints it
# (the kernel decides how much stack it maps at start).
ln -s "$root/bench" bench
documented README.md "bash bench/environment_levels.sh build/release/stack-probe 0 400 800 880 890 960 1200 2090 2100"
table=$(awk '/^\| environment bytes \|/ { inside = 1 } inside && !/^\|/ { exit } inside' "$root/README.md")
if [ "$(uname -r)" != "$doc_kernel" ]; then
  echo "skip README.md: the table of environments: read under $doc_kernel, and this is $(uname -r)"
elif [ -n "$table" ] && [ "$(cat out)" = "$table" ]; then
  echo "ok   README.md: the table of environments"
else
  fail "README.md's table of environments is not what its command printed: $(diff <(echo "$table") out | sed -n '/^[<>]/p' | tr '\n' ' ')"
fi

# An unlimited stack: the program's own soft limit holds the count.
documented docs/classroom.md "(ulimit -s unlimited; build/release/stack-probe | tail -n +2 | wc -l)"
hold docs/classroom.md "the levels under ulimit -s unlimited" "wc -l\)\` prints [0-9]+" "wc -l)\` prints $(cat out)"
[ "$(cat out)" = "$levels" ] || fail "under ulimit -s unlimited the run reached $(cat out) levels, not the $levels of a plain run"

# The exact `ulimit -s`, and the same limits with randomisation on.
exact=$(awk '/^## `ulimit -s` made exact/ { inside = 1 } inside && /^```sh$/ { getline; print; exit }' "$root/docs/classroom.md")
documented docs/classroom.md "$exact"
printed=$(cat out)
# The levels at the highest limit, and the first limit that gives fewer.
all=$(echo "$printed" | awk 'NR == 1 { print $2 }')
fewer=$(echo "$printed" | awk -v all="${all:-0}" '$2 < all { print $1; exit }')
fewer_levels=$(echo "$printed" | awk -v all="${all:-0}" '$2 < all { print $2; exit }')
fewer=${fewer:-0}
kernel_hold docs/classroom.md "what the loop printed" "printed \`[0-9]+ [0-9]+\` and \`[0-9]+ [0-9]+\`" \
  "printed $(echo "$printed" | awk '{ printf "%s`%s`", (NR == 1 ? "" : " and "), $0 }')"
kernel_hold docs/classroom.md "the least limit that holds 19 levels" "[0-9]+ KiB is the least that holds 19 levels with an empty environment, and [0-9]+ KiB gives [0-9]+" \
  "$((fewer + 1)) KiB is the least that holds $all levels with an empty environment, and $fewer KiB gives $fewer_levels"
kernel_hold docs/classroom.md "how far the last level reaches" "between [0-9,]+ and [0-9,]+ bytes below the stack's top" \
  "between $(grouped $((fewer * 1024))) and $(grouped $(((fewer + 1) * 1024))) bytes below the stack's top"
random=$(awk '/^## `ulimit -s` made exact/ { inside = 1 } inside && /^```sh$/ { n++ } inside && n == 2 { getline; print; exit }' "$root/docs/classroom.md")
# The kernel's random shift of up to 8 KiB: the exact threshold's fewer
# levels at its lowest limit, all of them 9 KiB higher, in every run.
kernel_hold docs/classroom.md "the limits the random shift spans" "every run reaches [0-9]+ levels at [0-9]+ KiB and [0-9]+ at [0-9]+ KiB" \
  "every run reaches $fewer_levels levels at $fewer KiB and $all at $((fewer + 9)) KiB"
documented docs/classroom.md "$random"
kernel_hold docs/classroom.md "what the runs with randomisation gave" "prints \`[0-9 ]+\` and \`[0-9 ]+\`" \
  "prints $(awk '{ $1 = $1; printf "%s`%s`", (NR == 1 ? "" : " and "), $0 }' out)"

# Every command the classroom gives for the build tree was run above: each
# code span or line of an sh block that runs build/release/stack-probe.
{
  awk '/^```/ { fenced = !fenced; next } !fenced' "$root/docs/classroom.md" | tr -s ' \n' ' ' | sed 's/``[^`]*`[^`]*``//g' |
    grep -oE '`[^`]*build/release/stack-probe[^`]+`' | tr -d '`'
  awk '/^```sh$/ { inside = 1; next } /^```/ { inside = 0 } inside && /build\/release\//' "$root/docs/classroom.md"
} | sort -u >"$work/doc-commands"
not_run=$(sort -u "$work/ran-commands" | comm -23 "$work/doc-commands" -)
[ -z "$not_run" ] || fail "docs/classroom.md gives commands for the build tree that this test does not run: $not_run"

[ "$failures" -eq 0 ]
