#!/bin/sh
# Holds the figures the docs give for a target to a run of that target's
# Release build: the levels, level 0's distance and the step in the table
# under "## Figures" of docs/targets.md, and every distance of the target's
# sample run, docs/runs/TARGET.txt. Addresses differ from run to run;
# distances must not. For the build machine's own target, linux-x86-64,
# the README shows that sample under "What it prints", and the step the
# README and docs/classroom.md work out from it is held too.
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
# gives there for descend.
#
# Every result it is to give is planned first, so a case that does not run
# (a condition mistyped) fails the count.
set -u
# shellcheck source=../lib/harness.sh
. "$(dirname "$0")/../lib/harness.sh"
fail() { not_ok "$@"; }
manual=
stated=
while :; do
  case ${1:-} in
  --manual) manual=$2 ;;
  --stated) stated=$2 ;;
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
  ;;
'' | -*) echo "usage: check_doc_figures.sh [--manual PAGE] [--stated FILE] TARGET WORD... | --documented TARGET | --package FILE" >&2; exit 2 ;;
*)
  target=$1
  shift
  "$@" >"$work/run.txt" 2>"$work/run.err"
  ;;
esac

distances <"$work/run.txt" >"$work/ran"
levels=$(wc -l <"$work/ran")
[ "$levels" -ge 2 ] || { fail "the run printed $levels level lines:"; head -n 5 "$work/run.txt" "$work/run.err"; exit 1; }
level0=$(sed -n 1p "$work/ran")
step=$(($(sed -n 2p "$work/ran") - level0))
echo "# the run: $levels levels, level 0 $level0 bytes, step $step"

# The results to come: the Figures row; the stated frame (--stated); the
# sample run, for a released target; the manual's levels and never-used
# bytes (--manual); and the step's sum in each of two files for the
# README's target.
released=no
[ "$(sh "$root/tools/targets.sh" Release "$target")" = none ] || released=yes
plan 1
[ -z "$stated" ] || plan 1
[ "$released" = no ] || plan 1
[ -z "$manual" ] || plan 2
[ "$target" != "$readme_target" ] || plan 2

# The row of the table: | `TARGET` | LEVELS | LEVEL 0 | STEP | STATED |
# in "Figures", or for a clang build in "Clang builds of the cross targets".
row=$(awk '/^## / { inside = ($0 == "## Figures" || $0 == "## Clang builds of the cross targets") } inside' "$root/docs/targets.md" |
  awk -F '|' -v OFS='|' -v name="\`$target\`" '{ gsub(/ /, "", $2) } $2 == name { gsub(/ /, ""); print $3 " " $4 " " $5 " " $6 }')
if [ -n "$stated" ]; then
  # gcc names the function as C++ writes it, clang by its symbol.
  frame=$(sed -nE 's/.*[: ](descend\([^)]*\)|_Z7descendi)	([0-9]+)	.*/\2/p' "$stated")
  row_stated=${row##* }
  row_stated=${row_stated%%(*}  # less a remark, as "(a bound)"
  if [ -z "$frame" ]; then
    fail "$stated gives no frame size for descend"
  elif [ -z "$row" ]; then
    fail "docs/targets.md's Figures give no row for $target, to state its frame"
  elif [ "$row_stated" != "$frame" ]; then
    fail "docs/targets.md's Figures state $target's frame as '$row_stated'; $stated: '$frame'"
  else
    ok "docs/targets.md's Figures stated frame for $target"
  fi
fi
row=${row% *}
if [ -z "$row" ]; then
  fail "docs/targets.md's Figures give no row for $target"
elif [ "$row" != "$levels $level0 $step" ]; then
  fail "docs/targets.md's Figures give $target levels, level 0 and step '$row'; the run: '$levels $level0 $step'"
else
  ok "docs/targets.md's Figures row for $target"
fi

# Each released target's sample run; an unreleased one (a clang twin) keeps
# its figures in the table alone.
if [ "$released" = yes ]; then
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
if [ "$target" = "$readme_target" ]; then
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
