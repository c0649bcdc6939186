#!/bin/sh
# Holds packaging/README-windows.txt, the README of the Windows ZIPs, to a
# run of a Release build of a Windows target: for windows-x86, its sample
# run's distances and every sum worked out from it; for windows-x86-64, the
# sentence that gives its figures. For both, the ballast it names is the
# program's twentieth of the 1 MiB stack, and the exit code it names is
# 0xC00000FD read as a signed 32-bit number.
#
#   check_windows_readme.sh TARGET WORD...   runs WORD... (the program,
#                                            after its runner's words)
# shellcheck source=../lib/harness.sh
. "$(dirname "$0")/../lib/harness.sh"
readme=$root/packaging/README-windows.txt
target=${1:-}
shift || :
case $target in
windows-x86) plan 10 ;;
windows-x86-64) plan 3 ;;
*) echo "usage: check_windows_readme.sh windows-x86|windows-x86-64 WORD..." >&2; exit 2 ;;
esac
"$@" 2>/dev/null | tr -d '\r' >"$work/run.txt"
# Distances of level lines, one a line.
distances() { awk -v fields=1 -f "$root/draw/probe_lines.awk" "$@" | awk '$1 == "level" { print $5 }'; }
distances "$work/run.txt" >"$work/ran"
levels=$(wc -l <"$work/ran")
[ "$levels" -ge 2 ] || { not_ok "the run printed $levels level lines"; exit 1; }
level0=$(sed -n 1p "$work/ran")
step=$(($(sed -n 2p "$work/ran") - level0))
# The share of the stack a level never uses, as the program states it.
share=$(sed -nE 's/^inline constexpr std::size_t BALLASTS_PER_STACK = ([0-9]+);$/\1/p' "$root/probe/descend.hpp")
ballast=$((1048576 / ${share:?probe/descend.hpp states no BALLASTS_PER_STACK}))
echo "# the run: $levels levels, level 0 $level0 bytes, step $step"
text=$(tr -s ' \n' ' ' <"$readme")
grouped() { echo "$1" | sed -e ':a' -e 's/\([0-9]\)\([0-9]\{3\}\)\($\|,\)/\1,\2\3/' -e 'ta'; }
says() {
  case $text in
  *"$1"*) ok "README-windows.txt: \"$1\"" ;;
  *) not_ok "README-windows.txt does not say \"$1\", as the run makes it" ;;
  esac
}
says "frame holds $(grouped "$ballast") bytes that the program never uses (a twentieth of the 1 MiB stack"
signed=$((0xC00000FD - 4294967296))
says "shows $signed $signed is 0xC00000FD read as a signed 32-bit number"
if [ "$target" = windows-x86 ]; then
  sed -n '/^What it prints/,/^How it ends/p' "$readme" | sed 's/^    //' | distances >"$work/documented"
  if [ -s "$work/documented" ] && cmp -s "$work/documented" "$work/ran"; then
    ok "README-windows.txt's sample run has the run's distances"
  else
    not_ok "README-windows.txt's sample run has other distances than the run: $(diff "$work/documented" "$work/ran" | sed -n 2,3p | tr '\n' ' ')"
  fi
  reach=$((level0 + levels * step))
  says "level 0's Bottom lies $level0 bytes below the first location"
  says "Each further level lies $(grouped "$step") bytes further down"
  says "$(grouped "$ballast") bytes never used, two 32-byte texts, and $((step - ballast - 64)) bytes for the call itself"
  says "The $levels levels 0 to $((levels - 1)) take $level0 + $levels x $(grouped "$step") = $(grouped "$reach") bytes"
  says "the $(grouped 1048576)-byte stack"
  says "would reach $(grouped $((reach + step))) bytes down"
  says "its $(grouped "$ballast") bytes"
else
  says "in one run level 0 lay $level0 bytes below the first location, one level every $(grouped "$step") bytes, and it also reached $levels levels"
fi
