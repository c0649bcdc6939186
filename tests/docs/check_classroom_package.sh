#!/usr/bin/env bash
# The classroom's steps with the installed package: in a fresh Debian root of
# SUITE (bookworm or trixie, made by mmdebstrap --variant=apt: apt and the
# essential packages alone), the machine's Debian package of DIST and its
# -dbgsym package are installed with the command docs/classroom.md gives, as
# it writes it, and then each of the classroom's commands for the package is
# run as it writes them, in the root, and what it printed is held to what
# the doc says of it. The build tree's program (BUILD/stack-probe) is run
# there too, beside the package's, for the one figure that differs between
# them: how far the first location lies below the stack's top.
# Figures the kernel decides are held only under the kernel the doc names.
#
#   bash tests/docs/check_classroom_package.sh DIST BUILD SUITE     (as root)
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

if [ "${1:-}" = --inside ]; then
  # ---- In the root, in the folder /lab, as root ---------------------------
  doc=/lab/classroom.md
  doc_kernel=$2
  cd /lab || exit 1
  failures=0
  fail() {
    echo "FAIL $*"
    failures=$((failures + 1))
  }
  joined() { tr -s ' \n' ' ' <"$doc"; }
  # documented COMMAND: the doc gives COMMAND as it stands; run it by bash,
  # its output and errors into "out".
  documented() {
    echo "$1" >>/lab/ran-commands
    case $(joined) in
    *"$1"*) bash -c "$1" >out 2>&1 ;;
    *) fail "docs/classroom.md does not give the command: $1" && : >out ;;
    esac
  }
  # hold WHAT PATTERN RAN: the doc states WHAT in the text PATTERN matches.
  hold() {
    local stated
    stated=$(joined | grep -oE -- "$2" | head -n 1)
    if [ "$stated" != "$3" ]; then
      fail "docs/classroom.md states $1 as '${stated:-nothing}'; with the package: '$3'"
    else
      echo "ok   $1: $3"
    fi
  }
  kernel_hold() {
    if [ "$(uname -r)" = "$doc_kernel" ]; then hold "$@"; else echo "skip $1: read under $doc_kernel, and this is $(uname -r); with the package: '$3'"; fi
  }
  grouped() { echo "$1" | sed -e ':a' -e 's/\([0-9]\)\([0-9]\{3\}\)\($\|,\)/\1,\2\3/' -e 'ta'; }

  # The install, as the doc writes it; apt answers its question itself here.
  echo 'APT::Get::Assume-Yes "true";' >/etc/apt/apt.conf.d/90lab
  install=$(joined | grep -oE '`apt install \./stack-probe_[^`]*`' | head -n 1 | tr -d '`')
  want="apt install ./$(basename /lab/stack-probe_*.deb) ./$(basename /lab/stack-probe-dbgsym_*.deb) binutils gdb strace man-db"
  [ "$install" = "$want" ] || fail "docs/classroom.md installs with '${install:-nothing}', not: $want"
  documented "$want"
  # One by one: bash's command -v with several names fails only if all are missing.
  for program in stack-probe gdb strace objdump man; do
    command -v "$program" >/dev/null || { tail -n 20 out; fail "the install left $program out"; exit 1; }
  done
  echo "ok   installed: $(dpkg-query -W -f '${Package} ${Version}, ' stack-probe stack-probe-dbgsym)on $(cat /etc/debian_version)"

  # The run and its step.
  documented "stack-probe | cat > run.txt"
  distances=$(sed -nE 's/^Iteration = +[0-9]+: .* (-?[0-9]+)$/\1/p' run.txt)
  levels=$(echo "$distances" | wc -l)
  level0=$(echo "$distances" | sed -n 1p)
  step=$(($(echo "$distances" | sed -n 2p) - level0))
  echo "the package's run: $levels levels, level 0 $level0, step $step"
  documented "grep '^Iteration' run.txt | awk 'NR > 1 { print \$NF - last } { last = \$NF }' | sort -u"
  [ "$(cat out)" = "$step" ] || fail "the step command printed '$(cat out)', not the run's step $step"

  # descend and main, disassembled by gdb from the debug symbols.
  instructions() { sed -nE 's/^ *0x[0-9a-f]+ <\+[0-9]+>:\t(.*)$/\1/p' | tr -s ' \t' ' '; }
  documented "gdb -q -batch -ex 'disassemble descend' stack-probe | awk '/<\\+0>:/,/call/'"
  instructions <out >descend.txt
  pushes=$(grep -c '^push ' descend.txt)
  pages=$(sed -nE 's/^lea -0x([0-9a-f]+)\(%rsp\),.*/\1/p' descend.txt | head -n 1)
  rest=$(sed -nE '/^sub \$0x1000,%rsp$/d; s/^sub \$(0x[0-9a-f]+),%rsp$/\1/p' descend.txt | head -n 1)
  frame=$((8 + 8 * pushes + 0x${pages:-0} + ${rest:-0}))
  if [ "$frame" -eq "$step" ] && grep -q '^orq \$0x0,(%rsp)$' descend.txt; then
    echo "ok   descend's disassembly: 8 + $((8 * pushes)) + 0x$pages + $rest = $frame, the step, touched page by page"
  else
    fail "descend's disassembly makes a frame of $frame bytes, not the step $step, or has no page-touching store: $(head -n 12 descend.txt | tr '\n' ';')"
  fi
  hold "descend's first instruction" "it begins \`[^\`]*\`" "it begins \`$(sed -n 1p descend.txt)\`"
  documented "gdb -q -batch -ex 'disassemble main' stack-probe | awk '/<\\+0>:/,/call.*descend/'"
  local_at=$(instructions <out | sed -nE 's/^lea (0x[0-9a-f]+)\(%rsp\),.*/\1/p' | head -n 1)
  hold "main's local" "its local lies at \`[^\`]*\`" "its local lies at \`${local_at:-none}(%rsp)\`"

  # Where the deepest level's frame ends, by gdb.
  documented "gdb -q -batch -ex run -ex 'frame 1' -ex 'print *(long *) &first_stack_location - (long) \$sp' stack-probe 2>&1 | tail -n 1"
  hold "what gdb printed" "printed \`\\\$1 = [0-9]+\`" "printed \`$(cat out)\`"

  # Where the top is: the package's first location, and the build tree's
  # beside it, in the same root.
  documented "env -i setarch -R cat /proc/self/maps | grep stack"
  top=$(cut -d' ' -f1 out)
  top=$((0x${top#*-}))
  documented "env -i setarch -R stack-probe | head -n 1"
  first=$(sed -n 's/^First location on stack: //p' out)
  above=$((top - 0x$(echo "${first:-0}" | tr -d ,)))
  tree=$(env -i setarch -R build/release/stack-probe | head -n 1 | sed 's/^First location on stack: //' | tr -d ,)
  tree_above=$((top - 0x${tree:-0}))
  kernel_hold "the package's first location" "showed \`[0-9A-F,]+\`: [0-9]+ bytes, [0-9]+ fewer" \
    "showed \`$first\`: $above bytes, $((tree_above - above)) fewer"
  hold "how many bytes fewer than the build tree's" "bytes, [0-9]+ fewer" "bytes, $((tree_above - above)) fewer"
  # On any kernel: the package's figures the doc states agree with its build
  # tree's (the top less the first location, and that many bytes more).
  stated=$(joined | grep -oE "showed \`[0-9A-F,]+\`: [0-9]+ bytes, [0-9]+ fewer" | head -n 1)
  tree_stated=$(joined | grep -oE "0x[0-9A-F]+ − 0x[0-9A-F]+ = [0-9]+ bytes above the first location" | head -n 1)
  s_first=$(echo "$stated" | sed -nE 's/^showed `([0-9A-F,]+)`.*/\1/p' | tr -d ,)
  s_above=$(echo "$stated" | sed -nE 's/.*`: ([0-9]+) bytes.*/\1/p')
  s_fewer=$(echo "$stated" | sed -nE 's/.* ([0-9]+) fewer$/\1/p')
  s_top=$(echo "$tree_stated" | sed -nE 's/^0x([0-9A-F]+) .*/\1/p')
  s_tree=$(echo "$tree_stated" | sed -nE 's/.* = ([0-9]+) bytes above.*/\1/p')
  if [ -n "$s_first" ] && [ -n "$s_top" ] && [ $((0x$s_top - 0x$s_first)) -eq "${s_above:-0}" ] &&
    [ $((s_above + ${s_fewer:-0})) -eq "${s_tree:-0}" ]; then
    echo "ok   the package's first location as stated: 0x$s_top − 0x$s_first = $s_above, $s_tree − $s_fewer"
  else
    fail "docs/classroom.md's package figures '${stated:-none}' do not agree with its build tree's '${tree_stated:-none}'"
  fi

  # The fault: strace, the kernel's log, gdb.
  documented "env -i setarch -R strace -e trace=none /usr/bin/stack-probe 2>&1 >/dev/null | tail -n 2"
  address=$(sed -nE 's/.*si_addr=(0x[0-9a-f]+).*/\1/p' out)
  limit=$((top - 1048576))
  if grep -qx '+++ killed by SIGSEGV +++' out && [ $((${address:-0})) -lt "$limit" ] && [ $((${address:-0})) -ge $((limit - 4096)) ]; then
    echo "ok   strace: SIGSEGV at $address, in the page below the limit"
  else
    fail "strace printed: $(tr '\n' ' ' <out)"
  fi
  if dmesg >/dev/null 2>&1; then
    for pause in 0 6 6; do
      sleep "$pause"
      documented "stack-probe > /dev/null & wait \$!; dmesg | grep \"stack-probe\\[\$!\\]\""
      ! grep -q segfault out || break
    done
    if grep -q segfault out; then
      # The last line is the run's: an earlier process of the same number may
      # have left one before it.
      hold "the faulting instruction's offset" "and \`[0-9a-f]+\` the offset" "and \`$(sed -nE 's/.* in stack-probe\[([0-9a-f]+),.*/\1/p' out | tail -n 1)\` the offset"
    else
      echo "skip dmesg: no line of the run's fault (the kernel may have held it back)"
    fi
  else
    echo "skip dmesg: the kernel's log cannot be read here"
  fi
  frames() {
    awk '/^#[0-9]+ / { n = substr($1, 2); f = ($3 == "in") ? $4 : $2 }
         /^#[0-9]+ / && n == 0 { first = f }
         /^#[0-9]+ / && f == first { last = n }
         /^#[0-9]+ / && n == last + 1 && f != first { printf "frames #0 to #%d in %s, #%d in %s", last, first, n, f }'
  }
  gdb_holds() {
    local want="frames #0 to #$levels in descend, #$((levels + 1)) in main"
    if [ "$(frames <out)" = "$want" ] && grep -q "^=> 0x[0-9a-f]* <_Z7descendi+[0-9]*>:[[:space:]]*orq *\$0x0,(%rsp)$" out &&
      grep -q "in descend (level=level@entry=$((levels - 1))) at probe/descend.cpp:" out; then
      echo "ok   gdb $1: $want, each with its level and line; the fault in the probe store"
    else
      fail "gdb $1 showed: $(frames <out); $(grep '^=>' out)"
    fi
  }
  if [ "$(cat /proc/sys/kernel/core_pattern)" = core ]; then
    documented "ulimit -c unlimited; stack-probe > run.txt"
    documented "gdb -q -batch -ex bt -ex 'x/i \$pc' /usr/bin/stack-probe core"
    gdb_holds "on the core"
  else
    echo "skip gdb on the core: the kernel leaves no file named core beside the program"
  fi
  documented "gdb -q -batch -ex run -ex bt -ex 'x/i \$pc' stack-probe"
  gdb_holds "in a run under it"

  # The limits.
  documented "(ulimit -s unlimited; stack-probe | tail -n +2 | wc -l)"
  [ "$(cat out)" = "$levels" ] || fail "under ulimit -s unlimited the package reached $(cat out) levels, not $levels"
  exact=$(awk '/^## `ulimit -s` made exact/ { inside = 1 } /^## Questions/ { inside = 0 } inside && /^```sh$/ { getline; print }' "$doc")
  documented "$(echo "$exact" | sed -n 3p)"
  printed=$(tr '\n' ' ' <out)
  kernel_hold "what the loop printed with the package" "printed \`[0-9]+ [0-9]+\` and \`[0-9]+ [0-9]+\`" \
    "printed $(awk '{ printf "%s`%s`", (NR == 1 ? "" : " and "), $0 }' out)"
  case $printed in "1024 $levels "*) echo "ok   the loop with the package: $printed" ;; *) fail "the loop with the package printed: $printed" ;; esac
  documented "$(echo "$exact" | sed -n 4p)"
  kernel_hold "what the runs with randomisation gave with the package" "prints \`[0-9 ]+\` and \`[0-9 ]+\`" \
    "prints $(awk '{ $1 = $1; printf "%s`%s`", (NR == 1 ? "" : " and "), $0 }' out)"
  [ "$(wc -l <out)" -ge 2 ] || fail "the runs with randomisation printed: $(tr '\n' ' ' <out)"

  # The manual page, with man-db.
  documented "man stack-probe"
  grep -q '^STACK-PROBE(1)' out && echo "ok   man stack-probe" || fail "man stack-probe printed: $(head -n 3 out)"
  documented "man stack-probe-draw"
  grep -q '^STACK-PROBE-DRAW(1)' out && echo "ok   man stack-probe-draw" || fail "man stack-probe-draw printed: $(head -n 3 out)"

  # Every command the classroom gives for the package was run above: each
  # code span that runs the installed program, installs, or reads a manual
  # page, and each line of an sh block that runs the installed program;
  # but for `apt install man-db`, which the install line above holds.
  {
    awk '/^```/ { fenced = !fenced; next } !fenced' "$doc" | tr -s ' \n' ' ' | sed 's/``[^`]*`[^`]*``//g' | grep -oE '`[^`]+`' | tr -d '`' |
      grep -E '^(\(?ulimit|env|gdb|stack-probe|apt|man) ' | grep -v 'build/release/' | grep -E 'stack-probe|^apt|^man'
    awk '/^```sh$/ { inside = 1; next } /^```/ { inside = 0 } inside && /stack-probe/ && !/build\/release\//' "$doc"
  } | grep -vxF 'apt install man-db' | sort -u >doc-commands
  not_run=$(sort -u ran-commands | comm -23 doc-commands -)
  [ -z "$not_run" ] || fail "docs/classroom.md gives commands for the package that this test does not run: $not_run"
  [ "$failures" -eq 0 ]
  exit
fi

# ---- On the machine: the root ---------------------------------------------
[ $# -eq 3 ] || { echo "usage: bash tests/docs/check_classroom_package.sh DIST BUILD SUITE" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "FAIL: the classroom with the package runs as root (it makes and enters a Debian root)"; exit 1; }
command -v mmdebstrap >/dev/null || { echo "FAIL: this test needs mmdebstrap (Debian package mmdebstrap), which is not installed"; exit 1; }
dist=$(cd "$1" && pwd) || exit 1
build=$(cd "$2" && pwd) || exit 1
suite=$3
arch=$(dpkg --print-architecture)
deb=$(ls "$dist"/stack-probe_*_"$arch".deb 2>/dev/null | head -n 1)
dbgsym=$(ls "$dist"/stack-probe-dbgsym_*_"$arch".deb 2>/dev/null | head -n 1)
[ -f "$deb" ] && [ -f "$dbgsym" ] || { echo "FAIL: $dist holds no $arch package with its -dbgsym package beside it"; exit 1; }
[ -x "$build/stack-probe" ] || { echo "FAIL: $build holds no stack-probe"; exit 1; }
doc_kernel=$(tr -s ' \n' ' ' <"$root/docs/classroom.md" | sed -nE 's/.*`uname -r` printed `([^`]+)`.*/\1/p')
echo "$suite: $(basename "$deb"), $(basename "$dbgsym")"
# The root is made, the files copied in, and the steps run, by mmdebstrap's
# hooks; the root goes when they end, and a step that fails fails it.
mmdebstrap --variant=apt --format=null \
  --customize-hook='mkdir -p "$1/lab/build/release"' \
  --customize-hook="copy-in $deb $dbgsym /lab" \
  --customize-hook="copy-in $root/docs/classroom.md /lab" \
  --customize-hook="copy-in $build/stack-probe /lab/build/release" \
  --customize-hook="copy-in $root/tests/docs/check_classroom_package.sh /lab" \
  --customize-hook="chroot \"\$1\" bash /lab/check_classroom_package.sh --inside '$doc_kernel'" \
  "$suite" 2>&1 | grep -vE '^I: |^W: ' 
status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] || echo "FAIL: the classroom's steps with the package in Debian $suite (status $status)"
exit "$status"
