#!/bin/sh
# Holds tools/run.sh to what it promises for a wrong use: one line on
# standard error that says what to do, a non-zero status, nothing run or
# built; and --help on standard output with status 0.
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
