# shellcheck shell=sh
# The harness of the shell tests. A test sources it first:
#   . "$(dirname "$0")/../lib/harness.sh"
# and then has
#   $root             the source tree's root
#   $work             an empty folder of its own, removed on exit
#   plan N            N more result lines are to come; at exit the count must match
#   ok TEXT           one result line "ok N - TEXT"
#   not_ok TEXT       one result line "not ok N - TEXT"; the test fails
#   check TEXT CMD... ok TEXT if CMD succeeds, else not ok and CMD's output
#   need TOOL PACKAGE fails the test, naming the Debian package, without TOOL
#   skip REASON       "skip - REASON", status 77 at once: ctest counts it as skipped
#   skip_case TEXT    one result line "skip N - TEXT": a case that cannot run
#                     here; the test then ends with status 77, if nothing failed
# At exit the status is 1 when a result was "not ok", when the results are
# fewer or more than planned, or when nothing was planned;
# 77 for a skip, or a skipped case, with nothing failed; otherwise the
# test's own status.
harness_state=$(mktemp -d "${TMPDIR:-/tmp}/stack-probe-test.XXXXXX") || exit 1
work=$harness_state/work
mkdir "$work"
: >"$harness_state/results"
: >"$harness_state/plan"

root=$(cd "$(dirname "$0")" && pwd)
while [ ! -f "$root/tests/lib/harness.sh" ]; do
  [ "$root" != / ] || { echo "not ok - no tree holds $0" >&2; exit 1; }
  root=$(dirname "$root")
done

harness_result() {
  echo "$1" >>"$harness_state/results"
  printf '%s %s - %s\n' "$1" "$(wc -l <"$harness_state/results" | tr -d ' ')" "$2"
}
ok() { harness_result ok "$*"; }
not_ok() { harness_result "not ok" "$*"; }
skip_case() { harness_result skip "$*"; }
plan() { echo "$1" >>"$harness_state/plan"; }
check() {
  harness_text=$1
  shift
  if "$@" >"$harness_state/log" 2>&1; then
    ok "$harness_text"
  else
    not_ok "$harness_text"
    sed 's/^/    /' "$harness_state/log"
  fi
}
need() {
  command -v "$1" >/dev/null 2>&1 && return 0
  not_ok "this test needs $1 (Debian package $2), which is not installed"
  exit 1
}
skip() {
  printf 'skip - %s\n' "$*"
  exit 77
}

harness_end() {
  harness_status=$1
  trap - EXIT
  set +e
  harness_ran=$(wc -l <"$harness_state/results" | tr -d ' ')
  harness_failed=$(grep -c '^not ok' "$harness_state/results")
  harness_planned=0
  while read -r harness_n; do harness_planned=$((harness_planned + harness_n)); done <"$harness_state/plan"
  if [ "$harness_status" -eq 77 ] && [ "$harness_failed" -eq 0 ]; then
    :
  elif [ ! -s "$harness_state/plan" ]; then
    echo "not ok - $0 planned no result"
    harness_status=1
  elif [ "$harness_status" -eq 0 ] && [ "$harness_ran" -ne "$harness_planned" ]; then
    echo "not ok - $harness_planned results planned, $harness_ran printed"
    harness_status=1
  elif [ "$harness_failed" -gt 0 ]; then
    harness_status=1
  elif [ "$harness_status" -eq 0 ] && grep -q '^skip' "$harness_state/results"; then
    harness_status=77
  fi
  [ "$harness_status" -ne 0 ] || echo "# $harness_ran ok"
  harness_skipped=$(grep -c '^skip' "$harness_state/results")
  [ "$harness_status" -ne 77 ] || [ "$harness_skipped" -eq 0 ] || echo "# $harness_skipped of $harness_ran results skipped"
  [ "$harness_status" -eq 0 ] || [ "$harness_status" -eq 77 ] || echo "# $harness_failed of $harness_ran not ok, status $harness_status"
  rm -rf "$harness_state"
  exit "$harness_status"
}
trap 'harness_end $?' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
