#!/bin/sh
# Holds the figures the docs give for a target to a run of that target's
# Release build: the levels, level 0's distance and the step in the row of
# the table under "## Figures" of docs/targets.md for the target and the
# compiler that built the program (its major version, "gcc 12", read from
# the program itself), and every distance of the target's sample run,
# docs/runs/TARGET.txt. Addresses differ from run to run; distances must
# not. For the build machine's own target, linux-x86-64, the README shows
# that sample under "What it prints", and the step the README and
# docs/classroom.md work out from it is held too.
#
# The sample runs and the sums are those of one compiler, the one the docs
# name for them; they are held where the run's figures are that compiler's
# row. A compiler the table has no row for is held to the behaviour alone
# (every level one step apart, as many levels as the 1 MiB stack holds, a
# step of the ballast and the texts and less than 512 bytes, level 0 within
# one step, the step the stated frame and what the call adds), and its
# figures are printed in that result, marked as not documented.
#
#   check_doc_figures.sh TARGET WORD...      runs WORD... (a program of a
#                                            Release build of TARGET, after
#                                            its emulator's words)
#   check_doc_figures.sh --documented TARGET runs the command the docs give
#                                            for TARGET's sample run, as
#                                            written, in the source tree
#   check_doc_figures.sh --package FILE      runs the program of a Debian
#                                            package or RPM, unpacked, as
#                                            its target's release build
#                                            runs here, against that
#                                            target's figures
#
# With --manual PAGE before the others, the manual page PAGE must state the
# run's number of levels too; with --stated FILE (the build's
# frame_sizes.su), the table's "stated" must be the frame size the compiler
# gives there for descend; with --compiler NAME ("gcc 12", as the build
# names its compiler), the compiler read from the program must be NAME.
#
# Every result it is to give is planned first, so a case that does not run
# (a condition mistyped) fails the count.
set -u
# shellcheck source=../lib/harness.sh
. "$(dirname "$0")/../lib/harness.sh"
fail() { not_ok "$@"; }
manual=
stated=
built_by=
while :; do
  case ${1:-} in
  --manual) manual=$2 ;;
  --stated) stated=$2 ;;
  --compiler) built_by=$2 ;;
  *) break ;;
  esac
  shift 2
done

# The distances of a run's level lines, one a line, from standard input.
distances() { awk -v fields=1 -f "$root/draw/probe_lines.awk" | awk '$1 == "level" { print $5 }'; }


# The sample run the docs give for TARGET, and the command they run it
# with: docs/targets.md's line "- `COMMAND`: [runs/TARGET.txt](...)".
sample() { cat "$root/docs/runs/$1.txt" 2>/dev/null; }
documented_command() {
  awk -v file="[runs/$1.txt]" 'index($0, file) && /^- `[^`]+`: / {
       sub(/^- `/, ""); sub(/`: .*/, ""); print; exit }' "$root/docs/targets.md"
}
# The compiler that built PROGRAM, as "gcc 12" or "clang 14" (the major
# version), from what the compiler wrote into it; clang's start files come
# from gcc, so clang's own mark is looked for first.
made_by() {
  marks=$(strings -a "$1" 2>/dev/null | grep -E 'clang version [0-9]|GCC: \(' | sort -u)
  clang=$(echo "$marks" | sed -nE 's/.*clang version ([0-9]+).*/\1/p' | head -n 1)
  gcc=$(echo "$marks" | sed -nE 's/.*GCC: \([^)]*\) ([0-9]+).*/\1/p' | sort -n | tail -n 1)
  if [ -n "$clang" ]; then echo "clang $clang"; elif [ -n "$gcc" ]; then echo "gcc $gcc"; fi
}
# The compiler the docs name for their sample runs: docs/targets.md's
# "Release build by gcc 12" under "## Sample runs".
sample_compiler() {
  awk '/^## / { inside = ($0 == "## Sample runs") } inside' "$root/docs/targets.md" | tr -s ' \n' ' ' |
    sed -nE 's/.*Release build by ((gcc|clang) [0-9]+).*/\1/p'
}
# The README's block under "What it prints".
readme_sample() {
  awk '/^## / { inside = ($0 == "## What it prints") }
       inside && /^```/ { fences++; next }
       inside && fences == 1' "$root/README.md"
}
# The target whose sample run the README shows, and works its sums out from:
# the one whose docs/runs/ file is that block.
readme_sample >"$work/readme-sample"
readme_target=
for file in "$root"/docs/runs/*.txt; do
  ! cmp -s "$file" "$work/readme-sample" || readme_target=$(basename "$file" .txt)
done
[ -n "$readme_target" ] || { fail "README.md's block under \"What it prints\" is no sample run of docs/runs/"; exit 1; }

case ${1:-} in
--documented)
  target=$2
  command=$(documented_command "$target")
  case $command in
  "tools/run.sh $target |"*) ;;
  *) fail "docs/targets.md runs $target with '$command', not tools/run.sh $target"; exit 1 ;;
  esac
  (cd "$root" && bash -c "$command") >"$work/run.txt" 2>"$work/run.err"
  echo "# ran: $command"
  preset=$target-release
  [ "$(sh "$root/tools/targets.sh" Toolchain "$target")" != native ] || preset=release
  program=$(tail -n 1 "$root/build/$preset/run-command.txt" 2>/dev/null)
  ;;
--package)
  # The package's Debian architecture (an RPM's named the Debian way), the
  # target of that architecture, and the words its release build runs its
  # programs with here, in front of the package's own program.
  package=$2
  case $package in
  *.deb)
    arch=$(dpkg-deb -f "$package" Architecture)
    dpkg-deb -x "$package" "$work/tree"
    ;;
  *.rpm)
    rpm_arch=$(rpm -qp --qf '%{ARCH}' "$package" 2>/dev/null)
    rpm_target=$(sh "$root/tools/targets.sh" --where RPM-Arch "${rpm_arch:-none}" | head -n 1)
    arch=$(sh "$root/tools/targets.sh" Debian-Arch "${rpm_target:-none}" 2>/dev/null)
    mkdir -p "$work/tree" && rpm2cpio "$package" | (cd "$work/tree" && cpio -idm --quiet)
    ;;
  esac
  # The released target of that architecture (a clang twin is not).
  target=
  for name in $(sh "$root/tools/targets.sh" --where Debian-Arch "${arch:-none}"); do
    [ "$(sh "$root/tools/targets.sh" Release "$name")" = none ] || { target=$name; break; }
  done
  [ -n "$target" ] || { fail "$package: no target of its architecture '${arch:-}'"; exit 1; }
  [ -x "$work/tree/usr/bin/stack-probe" ] || { fail "$package holds no usr/bin/stack-probe"; exit 1; }
  preset=$target-release
  [ "$(sh "$root/tools/targets.sh" Toolchain "$target")" != native ] || preset=release
  words=$root/build/$preset/run-command.txt
  [ -f "$words" ] || { fail "$package: build/$preset/run-command.txt, which says how $target runs here, is missing"; exit 1; }
  set --
  while IFS= read -r word; do set -- "$@" "$word"; done <<EOF2
$(sed '$d' "$words")
EOF2
  [ -n "${1:-}" ] || shift
  echo "# $package: $target, run by: $* usr/bin/stack-probe"
  "$@" "$work/tree/usr/bin/stack-probe" >"$work/run.txt" 2>"$work/run.err"
  # A package's program is stripped of the compiler's mark: it was built
  # here by the compiler of the release build whose words run it.
  program=$work/tree/usr/bin/stack-probe
  [ -n "$(made_by "$program")" ] || program=$(tail -n 1 "$words")
  ;;
'' | -*) echo "usage: check_doc_figures.sh [--manual PAGE] [--stated FILE] TARGET WORD... | --documented TARGET | --package FILE" >&2; exit 2 ;;
*)
  target=$1
  shift
  "$@" >"$work/run.txt" 2>"$work/run.err"
  eval "program=\${$#}"
  ;;
esac

distances <"$work/run.txt" >"$work/ran"
levels=$(wc -l <"$work/ran")
[ "$levels" -ge 2 ] || { fail "the run printed $levels level lines:"; head -n 5 "$work/run.txt" "$work/run.err"; exit 1; }
level0=$(sed -n 1p "$work/ran")
step=$(($(sed -n 2p "$work/ran") - level0))
echo "# the run: $levels levels, level 0 $level0 bytes, step $step"

compiler=$(made_by "$program")
[ -n "$compiler" ] || { fail "$program names no compiler that built it (no 'GCC: (' or 'clang version' in it)"; exit 1; }

# The row of the table for the target and the compiler:
#   | `TARGET` | COMPILER | LEVELS | LEVEL 0 | STEP | STATED |
# in "Figures", or for a clang twin in "Clang builds of the cross targets".
figures_row() {
  awk -v all="$3" '/^## / { inside = ($0 == "## Figures" || (all && $0 == "## Clang builds of the cross targets")) } inside' "$root/docs/targets.md" |
    awk -F '|' -v OFS='|' -v name="\`$1\`" -v compiler="$2" '
      { gsub(/ /, "", $2); c = $3; gsub(/^ +| +$/, "", c) }
      $2 == name && c == compiler { gsub(/ /, ""); print $4 " " $5 " " $6 " " $7 }'
}
row=$(figures_row "$target" "$compiler" 1)

# The sample and the sums are one compiler's: held where the run has that
# compiler's figures.
of_sample=$(sample_compiler)
[ -n "$of_sample" ] || { fail "docs/targets.md names no compiler for its sample runs (\"Release build by gcc 12\")"; exit 1; }
sample_row=$(figures_row "$target" "$of_sample" "")
sample_row=${sample_row% *}
hold_sample=yes
if [ "$compiler" != "$of_sample" ] && [ "$sample_row" != "$levels $level0 $step" ]; then
  hold_sample=no
fi

# The results to come: the Figures row (or, with no row for the compiler,
# the behaviour); the stated frame (--stated); the sample run, for a
# released target; the manual's levels and never-used bytes (--manual); and
# the step's sum in each of two files for the README's target. The sample
# and the sums only where they are this compiler's figures.
released=no
[ "$(sh "$root/tools/targets.sh" Release "$target")" = none ] || released=yes
plan 1
[ -z "$stated" ] || plan 1
[ -z "$built_by" ] || plan 1
[ "$released" = no ] || [ "$hold_sample" = no ] || plan 1
[ -z "$manual" ] || plan 2
[ "$target" != "$readme_target" ] || [ "$hold_sample" = no ] || plan 2
if [ "$hold_sample" = no ] && { [ "$released" = yes ] || [ "$target" = "$readme_target" ]; }; then
  echo "# not held: the sample run of $target (and the sums worked from it), $of_sample's; $compiler's figures differ"
fi

if [ -n "$built_by" ]; then
  if [ "$compiler" = "$built_by" ]; then
    ok "the program's mark names $compiler, the build's compiler"
  else
    fail "the program's mark names '$compiler'; the build's compiler is $built_by"
  fi
fi

frame=
if [ -n "$stated" ]; then
  # gcc names the function as C++ writes it, clang by its symbol.
  frame=$(sed -nE 's/.*[: ](descend\([^)]*\)|_Z7descendi)	([0-9]+)	.*/\2/p' "$stated")
  row_stated=${row##* }
  row_stated=${row_stated%%(*}  # less a remark, as "(a bound)"
  over=$((${step#-} - ${frame:-0}))
  if [ -z "$frame" ]; then
    fail "$stated gives no frame size for descend"
  elif [ -n "$row" ] && [ "$row_stated" != "$frame" ]; then
    fail "docs/targets.md's Figures state $target's frame by $compiler as '$row_stated'; $stated: '$frame'"
  elif [ -n "$row" ]; then
    ok "docs/targets.md's Figures stated frame for $target by $compiler"
  # No row: the step is the stated frame and what the call adds (a return
  # address at most), or where the frame is stated as a bound (m68k's),
  # less than it by at most its calls' arguments.
  elif grep -qE '^.*[: ](descend\([^)]*\)|_Z7descendi)	[0-9]+	dynamic,bounded' "$stated"; then
    if [ "$over" -ge -32 ] && [ "$over" -le 0 ]; then
      ok "the step, ${step#-}, within the stated bound, $frame, less its calls' arguments ($compiler, not documented)"
    else
      fail "the step, ${step#-}, is not within the stated bound, $frame, less its calls' arguments"
    fi
  elif [ "$over" -ge 0 ] && [ "$over" -le 8 ]; then
    ok "the step, ${step#-}, the stated frame, $frame, and what the call adds ($compiler, not documented)"
  else
    fail "the step, ${step#-}, is not the stated frame, $frame, and what the call adds"
  fi
fi
row=${row% *}
if [ -n "$row" ]; then
  if [ "$row" != "$levels $level0 $step" ]; then
    fail "docs/targets.md's Figures give $target by $compiler levels, level 0 and step '$row'; the run: '$levels $level0 $step'"
  else
    ok "docs/targets.md's Figures row for $target by $compiler"
  fi
else
  # No row for this compiler: the run is held to what any compiler's build
  # must do, and its figures are printed for the docs.
  reservation=1048576
  ballast=$((reservation / 20))
  size=${step#-}
  start=${level0#-}
  wrong=
  k=0
  while read -r distance; do
    [ "$distance" -eq $((level0 + k * step)) ] || [ -n "$wrong" ] ||
      wrong="level $k lies $distance bytes from the first location, not level 0's $level0 and $k steps of $step"
    k=$((k + 1))
  done <"$work/ran"
  # How far the levels reach: a level's address is the end of its ballast
  # nearer the first location, so where the stack grows down each frame
  # lies below its address, and where it grows up (a negative step) level
  # 0's distance holds its own frame.
  reach=$((start + levels * size))
  [ "$step" -gt 0 ] || reach=$((start + (levels - 1) * size))
  if [ -n "$wrong" ]; then :
  elif [ "$size" -lt $((ballast + 64)) ] || [ "$size" -ge $((ballast + 64 + 512)) ]; then
    wrong="a step of $step bytes is not a frame of the $ballast bytes, the two 32-byte texts and less than 512 bytes"
  elif [ "$start" -le 0 ] || [ "$start" -ge "$size" ]; then
    wrong="level 0 lies $level0 bytes from the first location, not within one step"
  elif [ "$reach" -gt "$reservation" ]; then
    wrong="$levels levels of $size bytes from $start reach $reach bytes, past $reservation"
  elif [ $((reach + size)) -le "$reservation" ]; then
    wrong="$levels levels: one more of $size bytes, to $((reach + size)) bytes, fits in $reservation"
  fi
  if [ -n "$wrong" ]; then
    fail "$wrong ($target built by $compiler, which docs/targets.md's Figures have no row for)"
  else
    ok "not documented: $target built by $compiler: $levels levels, level 0 $level0, step $step, stated ${frame:-?} (docs/targets.md's Figures have no row for $compiler)"
  fi
fi

# Each released target's sample run; an unreleased one (a clang twin) keeps
# its figures in the table alone.
if [ "$released" = yes ] && [ "$hold_sample" = yes ]; then
  sample "$target" | distances >"$work/documented"
  where=docs/runs/$target.txt
  if [ ! -s "$work/documented" ]; then
    fail "$where, the sample run of $target, holds no run"
  elif ! cmp -s "$work/documented" "$work/ran"; then
    fail "$where's sample run of $target has other distances than the run: $(diff "$work/documented" "$work/ran" | sed -n 2,3p | tr '\n' ' ')"
  else
    ok "$where's sample run of $target"
  fi
fi

if [ -n "$manual" ]; then
  if tr '\n' ' ' <"$manual" | grep -q "; $levels, levels 0 to $((levels - 1)), fit"; then
    ok "the manual page's $levels levels"
  else
    fail "the manual page does not say \"$levels, levels 0 to $((levels - 1)), fit\""
  fi
  # The bytes a level never uses, as the page states them: with the two
  # 32-byte texts and less than 512 bytes for the call, the run's step.
  ballast=$(tr '\n' ' ' <"$manual" | sed -nE 's/.*frame that holds ([0-9,]+) bytes the program never uses.*/\1/p' | tr -d ,)
  over=$((${step#-} - ${ballast:-0} - 64))
  if [ -n "$ballast" ] && [ "$over" -ge 0 ] && [ "$over" -lt 512 ]; then
    ok "the manual page's $ballast bytes a level never uses"
  else
    fail "the manual page's level holds '${ballast:-nothing}' bytes it never uses, which with the texts does not make the run's step, $step"
  fi
fi

# The README's and docs/classroom.md's step is that of the README's sample,
# a run of the build machine's own target, as the run makes it, read from
# the text with its lines joined. (Where the frames end is held to gdb's
# stack pointers by check_doc_frame_and_fault.sh, not worked out here.)
if [ "$target" = "$readme_target" ] && [ "$hold_sample" = yes ]; then
  grouped() { echo "$1" | sed -e ':a' -e 's/\([0-9]\)\([0-9]\{3\}\)\($\|,\)/\1,\2\3/' -e 'ta'; }
  level1=$(sed -n 2p "$work/ran")
  for file in README.md docs/classroom.md; do
    text=$(tr -s ' \n' ' ' <"$root/$file")
    sum="$(grouped "$level1") − $(grouped "$level0") = $(grouped "$step")"
    case $text in
    *"$sum"*) ok "$file: $sum" ;;
    *) fail "$file does not say \"$sum\", as the run makes it" ;;
    esac
  done
fi
