#!/usr/bin/env bash
# Holds what the README ("The figures of the run above, worked out"),
# docs/stack-limit.md and docs/classroom.md say of the Quick start's build
# to that build and its runs: the parts of a frame as its disassembly shows
# them, where the stack's top lies, the fault as strace, dmesg and gdb see
# it, and the `ulimit -s` below which fewer levels fit. Each command the
# docs give is run as they write it, in a folder where build/release is the
# build under test; each figure is read from what it printed and compared
# with the one the doc states.
#
#   bash tests/docs/check_doc_frame_and_fault.sh [BUILD [PART]]   BUILD: build/release
#
# PART is one of: figures (the frame, the top, strace, gdb's run, the table
# of environments, `ulimit -s`), log (the fault in the kernel's log), core
# (gdb on the core); all three without it. Where a part cannot run here (a
# log it may not read, no core beside the program, randomisation that
# cannot be turned off) it says why and the status is 77, a skip.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd) || exit 1
part=${2:-all}
case $part in all | figures | log | core) ;; *) echo "usage: check_doc_frame_and_fault.sh [BUILD [figures|log|core]]" >&2; exit 2 ;; esac
wanted() { [ "$part" = all ] || [ "$part" = "$1" ]; }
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
skipped=0
skip() {
  echo "SKIP $*"
  skipped=$((skipped + 1))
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
# The frame's figures are held by the figures part; the other parts only
# read them (holding=no).
holding=yes
hold() {
  [ "$holding" = yes ] || return 0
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
# The kernel the docs read what the kernel decides under.
doc_kernel=$(joined docs/classroom.md | sed -nE 's/.*`uname -r` printed `([^`]+)`.*/\1/p')
[ -n "$doc_kernel" ] || fail "docs/classroom.md does not name the kernel its figures were read under (\`uname -r\` printed \`...\`)"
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

wanted figures || holding=no
reservation=$(sed -n 's/^STACK_PROBE_RESERVATION:STRING=//p' "$build/CMakeCache.txt")
ballast=$((${reservation:-0} / 20))
documented docs/classroom.md "build/release/stack-probe | cat > run.txt"
distances=$(awk -v fields=1 -f "$root/draw/probe_lines.awk" run.txt | awk '$1 == "level" { print $5 }')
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

holding=yes

# gdb's backtrace and faulting instruction, as the docs show them.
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

# The commands the log and core parts run.
log_command="build/release/stack-probe > /dev/null & wait \$!; dmesg | grep \"stack-probe\\[\$!\\]\""
core_commands="ulimit -c unlimited; build/release/stack-probe > run.txt
gdb -q -batch -ex bt -ex 'x/i \$pc' build/release/stack-probe core"

# The fault in the kernel's log: the command names the run's own process, so
# other runs' lines are not read. The kernel logs at most a few faults in
# five seconds and says how many it held back ("callbacks suppressed"): a
# run whose line it held back is run again after a pause, and where other
# processes' faults keep it held back, or the log cannot be read, the test
# is skipped, saying why.
check_log() {
  hold docs/classroom.md "the faulting instruction's offset" "and \`[0-9a-f]+\` the offset" "and \`$touching\` the offset"
  hold docs/classroom.md "the fault's error and offset in the log" "error [0-9]+ in stack-probe\[[0-9a-f]+," "error 6 in stack-probe[$touching,"
  hold docs/classroom.md "how many faults the kernel logs" "at most [0-9]+ such lines in [0-9]+ seconds" \
    "at most $(cat /proc/sys/kernel/printk_ratelimit_burst) such lines in $(cat /proc/sys/kernel/printk_ratelimit) seconds"
  if ! dmesg >/dev/null 2>&1; then
    skip "the kernel's log cannot be read here: $(dmesg 2>&1 | head -n 1) (it needs root, or kernel.dmesg_restrict=0)"
    return
  elif [ "$(cat /proc/sys/debug/exception-trace 2>/dev/null)" = 0 ]; then
    skip "the kernel logs no faults here (debug.exception-trace is 0)"
    return
  fi
  # The times of the log's lines, in seconds since boot: whether the kernel
  # held back any line since the first run.
  local since line pause at sp
  since=$(dmesg | tail -n 1 | sed -nE 's/^\[ *([0-9.]+)\].*/\1/p')
  held_back() {
    dmesg | awk -v since="${since:-0}" '/show_signal_msg: [0-9]+ callbacks suppressed/ {
      time = $0; sub(/^\[ */, "", time); sub(/\].*/, "", time); if (time + 0 > since + 0) n++ } END { print n + 0 }'
  }
  for pause in 0 6 6 6 6 6; do
    sleep "$pause"
    documented docs/classroom.md "$log_command"
    # The run's own line: a line of an earlier process of the same number
    # is older than the first run.
    line=$(awk -v since="${since:-0}" '/segfault/ { time = $0; sub(/^\[ */, "", time); sub(/\].*/, "", time); if (time + 0 > since + 0) print }' out | tail -n 1)
    [ -z "$line" ] || break
  done
  if [ -z "$line" ] && [ "$(held_back)" -gt 0 ]; then
    skip "the kernel held back the run's line six times in 30 s, as other processes faulted at the same time"
    return
  elif [ -z "$line" ]; then
    fail "dmesg holds no line of the run's fault"
    return
  fi
  # The error code is the kernel's on x86-64 (a write from user mode to a
  # page that is not there); the instruction's offset, where the kernel's
  # line shows one, is the build's; the form of the line under the docs'
  # kernel is the docs'.
  echo "     $line"
  case $line in
  *" error 6 in stack-probe[$touching,"*) echo "ok   dmesg: error 6, at the offset $touching" ;;
  *" error 6 in stack-probe["[0-9a-f]*","*) fail "dmesg: the fault is not at descend's touching store, $touching: $line" ;;
  *" error 6 in stack-probe["*) [ "$(uname -r)" != "$doc_kernel" ] && echo "ok   dmesg: error 6 (this kernel's line names no offset)" ||
    fail "dmesg under $doc_kernel names no offset: $line" ;;
  *) fail "dmesg: not a write from user mode to a page that is not there (error 6): $line" ;;
  esac
  at=$(echo "$line" | sed -nE 's/.* segfault at ([0-9a-f]+) .*/\1/p')
  sp=$(echo "$line" | sed -nE 's/.* sp ([0-9a-f]+) .*/\1/p')
  [ -n "$at" ] && [ "$at" = "$(echo "$sp" | sed 's/^0*//')" ] && echo "ok   dmesg: the fault's address is the stack pointer" ||
    fail "dmesg: the fault's address is not the stack pointer: $line"
}

# The fault seen by gdb on the core, where the kernel writes one beside the
# program; elsewhere the test is skipped, saying why.
check_core() {
  if [ "$(cat /proc/sys/kernel/core_pattern)" != core ] || [ "$(cat /proc/sys/kernel/core_uses_pid)" != 0 ]; then
    skip "the kernel leaves no file named core beside the program: core_pattern is '$(cat /proc/sys/kernel/core_pattern)', core_uses_pid $(cat /proc/sys/kernel/core_uses_pid)"
    return
  fi
  documented docs/classroom.md "${core_commands%%$'\n'*}"
  [ -f core ] || { fail "the run left no core, with core_pattern 'core'"; return; }
  documented docs/classroom.md "${core_commands#*$'\n'}"
  gdb_holds "on the core" "$(cat out)"
  local megabytes
  megabytes=$(stat -c %s core | awk '{ printf "%.1f", $1 / 1e6 }')
  hold docs/classroom.md "the core's size" "leaves \`core\` \([0-9.]+ MB here" "leaves \`core\` ($megabytes MB here"
  hold docs/stack-limit.md "the core's size" "a core file \([0-9.]+ MB with the 1 MiB stack" "a core file ($megabytes MB with the 1 MiB stack"
}


check_figures() {
# Where the top is, with address randomisation off and no environment. The
# docs give the figures the kernel decides as they were under the kernel
# docs/classroom.md names: its stack's mapping and the first location below
# its top. Those two are held to this run only under that kernel; every
# other figure the kernel decides is worked out from them and this build's
# frame, and held in the docs on any kernel, and this run's own figures are
# held to what this build and this kernel make of them.
if ! setarch -R true 2>/dev/null; then
  skip "address randomisation cannot be turned off here (setarch -R: $(setarch -R true 2>&1 | head -n 1))"
  return
fi
documented docs/classroom.md "env -i setarch -R cat /proc/self/maps | grep stack"
stack=$(cut -d' ' -f1,2 out)
start=$((0x${stack%%-*}))
top=${stack%% *}
top=$((0x${top#*-}))
documented docs/classroom.md "env -i setarch -R build/release/stack-probe | head -n 1"
first=$(awk -v fields=1 -f "$root/draw/probe_lines.awk" out | sed -n 's/^start //p')
documented README.md "env -i setarch -R build/release/stack-probe | head -n 1"
first=$((0x$(echo "${first:-0}" | tr -d ,)))
[ "$(env -i setarch -R cat /proc/self/maps | grep stack | cut -d' ' -f1,2)" = "$stack" ] &&
  [ "$(env -i setarch -R build/release/stack-probe | head -n 1)" = "$(cat out)" ] ||
  fail "with randomisation off and an empty environment, a second run places the stack or the first location elsewhere"
above=$((top - first))
[ "$first" -ge "$start" ] && [ "$above" -gt 0 ] ||
  fail "the first location, $(printf '%X' "$first"), is not in the stack's mapping, $stack"
levels=$(env -i setarch -R build/release/stack-probe | awk -v fields=1 -f "$root/draw/probe_lines.awk" | grep -c '^level ')
echo "the run: stack $stack, first location $(printf '%X' "$first"), $above bytes below the top, $levels levels"

doc_mapping=$(joined docs/classroom.md | sed -nE 's/.*showed `([0-9a-f]+-[0-9a-f]+) rw-p \.\.\. \[stack\]`.*/\1/p')
doc_first=$(joined docs/classroom.md | sed -nE 's/.*`env -i setarch -R build\/release\/stack-probe \| head -n 1` showed `([0-9A-F,]+)`.*/\1/p')
[ -n "$doc_mapping" ] && [ -n "$doc_first" ] ||
  fail "docs/classroom.md does not show the stack's mapping (\`START-END rw-p ... [stack]\`) and the first location under its kernel"
doc_start=$((0x${doc_mapping%-*}))
doc_top=$((0x${doc_mapping#*-}))
doc_first=$((0x$(echo "${doc_first:-0}" | tr -d ,)))
doc_above=$((doc_top - doc_first))
if [ "$(uname -r)" = "$doc_kernel" ]; then
  hold docs/classroom.md "the stack's mapping under $doc_kernel" "showed \`[0-9a-f]+-[0-9a-f]+ [rwxp-]+ \.\.\. \[stack\]\`" "showed \`$stack ... [stack]\`"
  hold docs/classroom.md "the first location under $doc_kernel" "\| head -n 1\` showed \`[0-9A-F,]+\`" "| head -n 1\` showed \`$(grouped_hex "$(printf '%X' "$first")")\`"
else
  # Under another kernel: its start-up values may take a few bytes more or
  # less above the first location; it maps the same 128 KiB below them.
  echo "note the docs' stack and first location are those of $doc_kernel; this is $(uname -r): ${doc_above} bytes above the first location there, $above here"
  [ $((doc_above - above)) -lt 4096 ] && [ $((above - doc_above)) -lt 4096 ] ||
    fail "docs/classroom.md: $doc_above bytes above the first location under $doc_kernel, more than a page from this kernel's $above"
  [ $((doc_top - doc_start - (top - start))) -le 4096 ] && [ $((top - start - (doc_top - doc_start))) -le 4096 ] ||
    fail "docs/classroom.md: a stack mapped at $(((doc_top - doc_start) / 1024)) KiB under $doc_kernel, more than a page from this kernel's $(((top - start) / 1024)) KiB"
fi
[ "$doc_first" -ge "$doc_start" ] && [ "$doc_above" -gt 0 ] ||
  fail "docs/classroom.md: its first location is not in its stack's mapping"
doc_top_hex=$(printf '%X' "$doc_top")
doc_first_hex=$(printf '%X' "$doc_first")
hold docs/classroom.md "the first location and the top" "showed \`[0-9A-F,]+\`: 0x[0-9A-F]+ − 0x[0-9A-F]+ = [0-9,]+ bytes above" \
  "showed \`$(grouped_hex "$doc_first_hex")\`: 0x$doc_top_hex − 0x$doc_first_hex = $(grouped "$doc_above") bytes above"
hold README.md "the first location and the top" "\([0-9,]+ bytes in a run with an empty environment: \`[^\`]*\` shows $h, and the stack ends at $h" \
  "($(grouped "$doc_above") bytes in a run with an empty environment: \`env -i setarch -R build/release/stack-probe | head -n 1\` shows $(grouped_hex "$doc_first_hex"), and the stack ends at $(grouped_hex "$doc_top_hex")"
hold docs/stack-limit.md "the stack's top" "line, \`[0-9a-f]+\` here\)" "line, \`$(printf '%x' "$doc_top")\` here)"
for file in README.md docs/classroom.md; do
  hold $file "the room left below the deepest frame" "leave $n bytes within the limit" \
    "leave $(grouped $((${reservation:-0} - doc_above - frame_end))) bytes within the limit"
done
# The room this run leaves is less than a frame, and none is missing (the
# deepest level's frame fitted).
room=$((${reservation:-0} - above - frame_end))
[ "$room" -ge 0 ] && [ "$room" -lt "$frame" ] ||
  fail "the run leaves $room bytes below the deepest frame within the limit, not between 0 and a frame of $frame"

# The fault, seen by strace. The deepest level's frame is set up from the
# stack pointer the call leaves, below the first location by main's bytes
# below it, the return address and a step per level; after the pushes the
# loop touches a page at a time, and the first touch below the limit faults.
documented docs/classroom.md "env -i setarch -R strace -e trace=none build/release/stack-probe 2>&1 >/dev/null | tail -n 2"
mv out strace.txt
# fault_address FIRST LIMIT: where the run with that first location and
# limit faults, in hexadecimal ("none" if the loop's pages stay above it).
fault_address() {
  local touch=$(($1 - below - 8 - levels * step - 8 * pushes)) j
  for ((j = 1; j <= pages; j++)); do
    [ $((touch - 4096 * j)) -ge "$2" ] || { printf '0x%x' $((touch - 4096 * j)); return; }
  done
  echo none
}
signal_lines() { echo "\`--- SIGSEGV {si_signo=SIGSEGV, si_code=SEGV_MAPERR, si_addr=$1} ---\` and \`+++ killed by SIGSEGV +++\`"; }
limit=$((top - ${reservation:-0}))
doc_limit=$((doc_top - ${reservation:-0}))
ran=$(printf '`%s` and `%s`' "$(sed -n 1p strace.txt)" "$(sed -n 2p strace.txt)")
[ "$ran" = "$(signal_lines "$(fault_address "$first" "$limit")")" ] && echo "ok   strace: the fault at $(fault_address "$first" "$limit"), the touch below this run's limit, $(printf '0x%x' "$limit")" ||
  fail "strace printed $ran; the run's first location and limit, $(printf '0x%x' "$limit"), give $(signal_lines "$(fault_address "$first" "$limit")")"
hold docs/classroom.md "what strace prints" "printed \`--- [^\`]*\` and \`\+\+\+ [^\`]*\`" "printed $(signal_lines "$(fault_address "$doc_first" "$doc_limit")")"
hold docs/classroom.md "the top and the limit" "The stack's top is 0x[0-9a-f]+, so the limit lies at 0x[0-9a-f]+" \
  "The stack's top is $(printf '0x%x' "$doc_top"), so the limit lies at $(printf '0x%x' "$doc_limit")"

# The fault seen by gdb, in a run under it.
documented docs/classroom.md "gdb -q -batch -ex run -ex bt -ex 'x/i \$pc' build/release/stack-probe"
gdb_holds "in a run under it" "$(cat out)"

# docs/stack-limit.md's table of environments, as the command under it prints it
# (the kernel decides how much stack it maps at start, and where it places
# the first location). Each row of this run is held to what the predictor
# makes of the figures the kernel held for a run in the same environment;
# the table the page states is this run's under the docs' kernel, and
# elsewhere, each count is what the predictor gives for the first location
# the docs' kernel places, and each mapping within a page of this run's.
ln -s "$root/bench" bench
documented docs/stack-limit.md "bash bench/environment_levels.sh build/release/stack-probe 0 400 800 880 890 960 1200 2090 2100"
mv out table.txt
stated_table=$(awk '/^\| environment bytes \|/ { inside = 1 } inside && !/^\|/ { exit } inside' "$root/docs/stack-limit.md")
[ "$(sed -n '3,$p' table.txt | wc -l)" -eq 9 ] || fail "the table's command printed $(sed -n '3,$p' table.txt | wc -l) rows, not one for each of its 9 sizes"
# The environment of KB kilobytes the command makes.
environment_of() {
  local left=$(($1 * 1000)) name size i=0
  while [ "$left" -gt 0 ]; do
    name=$(printf 'V%03d' "$i")
    size=$((left < 100000 ? left : 100000))
    size=$((size > ${#name} + 2 ? size - ${#name} - 2 : 0))
    echo "$name=$(head -c "$size" /dev/zero | tr '\0' x)"
    left=$((left - ${#name} - size - 2))
    i=$((i + 1))
  done
}
predicted_table="" rows=0
for kb in 0 400 800 880 890 960 1200 2090 2100; do
  row=$(sed -n "$((rows + 3))p" table.txt)
  rows=$((rows + 1))
  bytes=$(echo "$row" | cut -d'|' -f2 | tr -d ' ')
  case $row in
  *"not started"*) predicted_table+="$row"$'\n'; continue ;;
  esac
  mapfile -t vars < <(environment_of "$kb")
  sh "$root/tests/lib/held_run.sh" "held-$kb" build/release/stack-probe setarch -R env -i "${vars[@]}" build/release/stack-probe
  prediction=$(awk -v step="$step" -f "$root/draw/probe_lines.awk" -f "$root/tests/lib/predict_levels.awk" "held-$kb/figures" "held-$kb/output") ||
    fail "environment of $bytes bytes: the run is not what its own figures predict: $prediction"
  ran_levels=${prediction%% levels*}
  [ "$ran_levels" = "$(echo "$row" | cut -d'|' -f4 | tr -d ' ')" ] ||
    fail "environment of $bytes bytes: the table's command counted$(echo "$row" | cut -d'|' -f4), the held run $ran_levels"
  offset=$(echo "$prediction" | sed -nE 's/.*offset (-?[0-9]+)\).*/\1/p')
  doc_prediction=$(awk -v step="$step" -v offset=$((offset + doc_above - above)) -f "$root/draw/probe_lines.awk" -f "$root/tests/lib/predict_levels.awk" "held-$kb/figures" "held-$kb/output" | sed -nE 's/.*predicted ([0-9]+( or [0-9]+)?) .*/\1/p')
  echo "     $bytes bytes: $prediction; from the docs' first location, predicted $doc_prediction"
  predicted_table+="| $bytes | $(echo "$row" | cut -d'|' -f3 | tr -d ' ' | sed 's/KiB/ KiB/') | $doc_prediction |"$'\n'
done
if [ "$(uname -r)" = "$doc_kernel" ]; then
  [ -n "$stated_table" ] && [ "$(cat table.txt)" = "$stated_table" ] &&
    echo "ok   docs/stack-limit.md: the table of environments, under $doc_kernel" ||
    fail "docs/stack-limit.md's table of environments is not what its command printed under $doc_kernel: $(diff <(echo "$stated_table") table.txt | sed -n '/^[<>]/p' | tr '\n' ' ')"
fi
# Each stated row against the predicted one: the same size, a mapping within
# a page, and a count the prediction allows.
mismatch=$(paste -d'\n' <(echo "$stated_table" | sed -n '3,$p') <(echo -n "$predicted_table") | awk -F'|' '
  NR % 2 == 1 { bytes = $2; mapped = $3; levels = $4; next }
  { gsub(/ /, "", bytes); gsub(/ /, "", levels); want_bytes = $2; gsub(/ /, "", want_bytes)
    split(mapped, s, " "); split($3, r, " "); n = split($4, p, " or ")
    ok = bytes == want_bytes && (s[1] + 0 - r[1] <= 4 && r[1] - s[1] <= 4) && (s[2] == r[2])
    allowed = 0
    for (i = 1; i <= n; i++) { gsub(/ /, "", p[i]); if (p[i] == levels) allowed = 1 }
    if (!ok || !allowed) printf "stated %s|%s|%s|, predicted %s|%s|%s|; ", bytes, mapped, levels, $2, $3, $4 }
  END { if (NR != 18) print "the table has " NR / 2 " rows, not 9" }')
[ -z "$mismatch" ] && [ -n "$stated_table" ] && echo "ok   docs/stack-limit.md: the table of environments, as this run predicts it from the docs' first location" ||
  fail "docs/stack-limit.md's table of environments: ${mismatch:-no table}"

# An unlimited stack: the program's own soft limit holds the count.
documented docs/classroom.md "(ulimit -s unlimited; build/release/stack-probe | tail -n +2 | wc -l)"
hold docs/classroom.md "the levels under ulimit -s unlimited" "wc -l\)\` prints [0-9]+" "wc -l)\` prints $(cat out)"
[ "$(cat out)" = "$levels" ] || fail "under ulimit -s unlimited the run reached $(cat out) levels, not the $levels of a plain run"


# The exact `ulimit -s`. The deepest level and its calls need NEED bytes
# below its level address, which lies D bytes below the stack's top; the
# limit holds it from D + NEED bytes. This run's threshold bounds NEED, and
# those bounds, with the docs' first location, give the docs' threshold.
exact=$(awk '/^## `ulimit -s` made exact/ { inside = 1 } inside && /^```sh$/ { getline; print; exit }' "$root/docs/classroom.md")
documented docs/classroom.md "$exact"
printed=$(cat out)
all=$(echo "$printed" | awk 'NR == 1 { print $2 }')
fewer=$(echo "$printed" | awk -v all="${all:-0}" '$2 < all { print $1; exit }')
fewer_levels=$(echo "$printed" | awk -v all="${all:-0}" '$2 < all { print $2; exit }')
fewer=${fewer:-0}
below_top=$((above + level0 + (${all:-1} - 1) * step))
need_min=$((fewer * 1024 - below_top + 1))
need_max=$(((fewer + 1) * 1024 - below_top))
echo "the run: $all levels down to $fewer KiB + 1, $fewer_levels at $fewer KiB: the deepest level needs $need_min to $need_max bytes below its address"
[ "$all" = "$levels" ] && [ "$fewer_levels" = $((levels - 1)) ] ||
  fail "the loop printed $(echo "$printed" | tr '\n' ' '); the run at 1 MiB reached $levels levels, and one fewer below the threshold"
[ "$need_max" -ge "$step" ] && [ "$need_min" -lt $((step + 4096)) ] ||
  fail "the threshold, $((fewer + 1)) KiB, leaves the deepest level $need_min to $need_max bytes, not one step ($step) and less than a page besides"
doc_below_top=$((doc_above + level0 + (${all:-1} - 1) * step))
doc_fewer=$(joined docs/classroom.md | sed -nE 's/.* KiB is the least that holds [0-9]+ levels with an empty environment, and ([0-9]+) KiB gives.*/\1/p')
doc_fewer=${doc_fewer:-0}
# The docs' threshold must leave room for a NEED the run allows.
[ $((doc_fewer * 1024 - doc_below_top)) -lt "$need_max" ] && [ $(((doc_fewer + 1) * 1024 - doc_below_top)) -ge "$need_min" ] ||
  fail "docs/classroom.md: $((doc_fewer + 1)) KiB as the least limit for $all levels, $doc_below_top bytes below its top, leaves $((doc_fewer * 1024 - doc_below_top + 1)) to $(((doc_fewer + 1) * 1024 - doc_below_top)) bytes; this run's threshold gives $need_min to $need_max"
hold docs/classroom.md "what the loop printed" "printed \`[0-9]+ [0-9]+\` and \`[0-9]+ [0-9]+\`" "printed \`1024 $all\` and \`$doc_fewer $((all - 1))\`"
hold docs/classroom.md "the least limit that holds 19 levels" "[0-9]+ KiB is the least that holds [0-9]+ levels with an empty environment, and [0-9]+ KiB gives [0-9]+" \
  "$((doc_fewer + 1)) KiB is the least that holds $all levels with an empty environment, and $doc_fewer KiB gives $((all - 1))"
hold docs/classroom.md "how far the last level reaches" "between [0-9,]+ and [0-9,]+ bytes below the stack's top" \
  "between $(grouped $((doc_fewer * 1024))) and $(grouped $(((doc_fewer + 1) * 1024))) bytes below the stack's top"
if [ "$(uname -r)" = "$doc_kernel" ]; then
  [ "$doc_fewer" = "$fewer" ] && echo "ok   docs/classroom.md: the threshold under $doc_kernel: $fewer KiB" ||
    fail "docs/classroom.md: the threshold under $doc_kernel is $fewer KiB, not $doc_fewer"
fi
# With randomisation on, the kernel's shift of up to 8 KiB: the exact
# threshold's fewer levels at its lowest limit, all of them 9 KiB higher, in
# every run: the docs' loop over the docs' limits, run over this run's.
random=$(awk '/^## `ulimit -s` made exact/ { inside = 1 } inside && /^```sh$/ { n++ } inside && n == 2 { getline; print; exit }' "$root/docs/classroom.md")
hold docs/classroom.md "the limits the random shift spans" "every run reaches [0-9]+ levels at [0-9]+ KiB and [0-9]+ at [0-9]+ KiB" \
  "every run reaches $((all - 1)) levels at $doc_fewer KiB and $all at $((doc_fewer + 9)) KiB"
documented docs/classroom.md "$random"
case $random in
*"for n in $doc_fewer $((doc_fewer + 9));"*) ;;
*) fail "docs/classroom.md's loop with randomisation is not over $doc_fewer and $((doc_fewer + 9)) KiB: $random" ;;
esac
bash -c "${random/for n in $doc_fewer $((doc_fewer + 9));/for n in $fewer $((fewer + 9));}" >out 2>&1
runs=$(echo "$random" | sed -nE 's/.*\$\(seq ([0-9]+)\).*/\1/p')
hold docs/classroom.md "what the runs with randomisation gave" "prints \`[0-9 ]+\` and \`[0-9 ]+\`" \
  "prints \`$runs $doc_fewer $((all - 1))\` and \`$runs $((doc_fewer + 9)) $all\`"
[ "$(awk '{ $1 = $1; print }' out | tr '\n' ' ')" = "$runs $fewer $((all - 1)) $runs $((fewer + 9)) $all " ] &&
  echo "ok   with randomisation, this run's $runs runs at $fewer and $((fewer + 9)) KiB: $((all - 1)) and $all levels" ||
  fail "with randomisation, the runs at $fewer and $((fewer + 9)) KiB gave: $(awk '{ $1 = $1; print }' out | tr '\n' ' ')"

# Every command the classroom gives for the build tree was run above: each
# code span or line of an sh block that runs build/release/stack-probe.
{
  awk '/^```/ { fenced = !fenced; next } !fenced' "$root/docs/classroom.md" | tr -s ' \n' ' ' | sed 's/``[^`]*`[^`]*``//g' |
    grep -oE '`[^`]*build/release/stack-probe[^`]+`' | tr -d '`'
  awk '/^```sh$/ { inside = 1; next } /^```/ { inside = 0 } inside && /build\/release\//' "$root/docs/classroom.md"
} | sort -u >"$work/doc-commands"
# The log's and the core's commands are run by those parts, tests of their own.
not_run=$({ cat "$work/ran-commands"; echo "$log_command"; echo "$core_commands"; } | sort -u | comm -23 "$work/doc-commands" -)
[ -z "$not_run" ] || fail "docs/classroom.md gives commands for the build tree that this test does not run: $not_run"
}

wanted figures && check_figures
wanted log && check_log
wanted core && check_core
[ "$failures" -eq 0 ] || exit 1
[ "$skipped" -eq 0 ] || exit 77
