#!/bin/sh
# Holds tools/run.sh to what it promises for a wrong use, or a build whose
# emulator is not there: one line on standard error that says what to do, a
# non-zero status, nothing run or built; and --help on standard output with
# status 0.
#
#   sh tests/tools/check_run_tool.sh
set -u
# shellcheck source=../lib/harness.sh
. "$(dirname "$0")/../lib/harness.sh"
# NAME|ARGUMENTS|STATUS|TEXT THE ONE LINE HOLDS
cat >"$work/cases" <<'EOF2'
an unknown target|linux-vax|2|no target is named linux-vax; tools/targets.sh lists them
no target||2|usage: tools/run.sh TARGET (one of: linux-x86-64 
two targets|linux-x86 linux-arm64|2|usage: tools/run.sh TARGET
an option it does not have|-x|2|usage: tools/run.sh TARGET
EOF2
plan $(($(wc -l <"$work/cases") + 1))
while IFS='|' read -r case arguments wanted text; do
  # shellcheck disable=SC2086 # the arguments, split into words
  message=$(sh "$root/tools/run.sh" $arguments 2>&1 >/dev/null)
  status=$?
  problems=
  [ "$status" -eq "$wanted" ] || problems="$problems status $status, not $wanted;"
  [ "$(printf '%s\n' "$message" | wc -l)" -eq 1 ] || problems="$problems not one line;"
  case $message in *"$text"*) ;; *) problems="$problems no '$text';" ;; esac
  if [ -n "$problems" ]; then
    not_ok "$case:$problems (said: $message)"
  else
    ok "$case"
  fi
done <"$work/cases"
help=$(sh "$root/tools/run.sh" --help 2>/dev/null)
status=$?
case $status:$help in
"0:usage: tools/run.sh TARGET"*) ok "--help" ;;
*) not_ok "--help: status $status, printed '$help'" ;;
esac
# A cross build whose emulator is not there: the one line that says what to
# do, status 1, and neither the program nor a foreign binary run. The build
# tree is a fixture as cmake/run_command.cmake writes it, and cmake a
# stand-in that leaves it as it is; PATH holds only the tools run.sh uses.
mkdir -p "$work/tree/tools" "$work/tree/cmake" "$work/bin"
cp "$root/tools/run.sh" "$root/tools/targets.sh" "$work/tree/tools/"
cp "$root/cmake/targets.txt" "$work/tree/cmake/"
for tool in sh dirname tr sed awk tail head wc mkdir cut grep; do ln -s "$(command -v "$tool")" "$work/bin/$tool"; done
printf '#!/bin/sh\nexit 0\n' >"$work/bin/cmake"
printf '#!/bin/sh\necho ran >"%s/ran"\n' "$work" >"$work/program"
chmod +x "$work/bin/cmake" "$work/program"
# NAME|TARGET|WORDS OF run-command.txt, separated by spaces
cat >"$work/emulator-cases" <<EOF2
a cross build that found no qemu|linux-arm64|
a cross build whose qemu is gone|linux-arm64|$work/gone/qemu-aarch64 -L /usr/aarch64-linux-gnu
a Windows build with no wine|windows-x86|$root/cmake/wine-run.sh --shared
EOF2
plan "$(wc -l <"$work/emulator-cases")"
while IFS='|' read -r case target words; do
  dir=$work/tree/build/$target-release
  mkdir -p "$dir"
  # shellcheck disable=SC2086 # the words, split
  printf '%s\n' $words "$work/program" >"$dir/run-command.txt"
  rm -f "$work/ran"
  PATH=$work/bin sh "$work/tree/tools/run.sh" "$target" 2>"$work/said" >/dev/null
  status=$?
  # After the line that it builds the target, one line.
  message=$(grep -v "^run.sh: building $target " "$work/said")
  problems=
  [ "$(printf '%s\n' "$message" | wc -l)" -eq 1 ] || problems="$problems not one line;"
  [ "$status" -eq 1 ] || problems="$problems status $status, not 1;"
  [ ! -e "$work/ran" ] || problems="$problems the program ran;"
  case $message in
  "run.sh: $target runs here under $(sh "$root/tools/targets.sh" Runs "$target"), which its build did not find"*) ;;
  *) problems="$problems not the one line of advice;" ;;
  esac
  if [ -n "$problems" ]; then
    not_ok "$case:$problems (said: $message)"
  else
    ok "$case"
  fi
  rm -rf "$dir"
done <"$work/emulator-cases"
