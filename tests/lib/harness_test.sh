#!/bin/sh
# The harness's own cases: each small test below, run as a script of a
# tree by dash and by bash, must end with the status and print the line
# given, and leave nothing behind in TMPDIR.
# shellcheck source=harness.sh
. "$(dirname "$0")/harness.sh"
plan 32
case_of() {
  name=$1 want_status=$2 want_line=$3 body=$4
  mkdir -p "$work/tree/tests/lib" "$work/tree/tests/area"
  cp "$root/tests/lib/harness.sh" "$work/tree/tests/lib/"
  printf '. "$(dirname "$0")/../lib/harness.sh"\n%s\n' "$body" >"$work/tree/tests/area/case.sh"
  for shell in dash bash; do
    mkdir "$work/tmp"
    TMPDIR=$work/tmp "$shell" "$work/tree/tests/area/case.sh" >"$work/out" 2>&1
    status=$?
    if [ "$status" -eq "$want_status" ] && grep -qF -- "$want_line" "$work/out" && [ -z "$(ls -A "$work/tmp")" ]; then
      ok "$shell, $name: status $status, \"$want_line\""
    else
      not_ok "$shell, $name: status $status, not $want_status with \"$want_line\", or left in TMPDIR: $(ls -A "$work/tmp")"
      sed 's/^/    /' "$work/out"
    fi
    rm -rf "$work/tmp"
  done
  rm -rf "$work/tree"
}
case_of "all ok" 0 "ok 2 - b" 'plan 2; ok a; ok b'
case_of "one not ok" 1 "not ok 2 - b" 'plan 2; ok a; not_ok b'
case_of "fewer than planned" 1 "3 results planned, 2 printed" 'plan 3; ok a; ok b'
case_of "more than planned" 1 "1 results planned, 2 printed" 'plan 1; ok a; ok b'
case_of "plans add up" 0 "# 3 ok" 'plan 1; plan 2; ok a; ok b; ok c'
case_of "all ok under set -e" 0 "# 2 ok" 'set -eu; plan 2; ok a; ok b'
case_of "fewer than planned under set -e" 1 "2 results planned, 1 printed" 'set -eu; plan 2; ok a'
case_of "nothing planned" 1 "planned no result" 'echo hello'
case_of "results without a plan" 1 "planned no result" 'ok a; ok b'
case_of "a skip is 77" 77 "skip - no kvm here" 'plan 3; ok a; skip no kvm here'
case_of "a skipped case makes the test a skip" 77 "skip 2 - no dmesg here" 'plan 3; ok a; skip_case no dmesg here; ok c'
case_of "a skipped case and a failure fail" 1 "not ok 2 - b" 'skip_case a; not_ok b'
case_of "a skip after a failure fails" 1 "not ok 1 - a" 'not_ok a; skip later'
case_of "results from a subshell count" 0 "ok 2 - in a pipe" 'plan 2; ok a; echo x | while read -r _; do ok in a pipe; done'
case_of "a missing tool is named with its package" 1 "needs no-such-tool (Debian package no-such-package)" 'need no-such-tool no-such-package; ok never'
case_of "the root, the work folder and check" 0 "ok 2 - false fails" \
  'plan 2; [ -f "$root/tests/lib/harness.sh" ] && [ -d "$work" ] && touch "$work/x" && ok root; check "false fails" sh -c "! false"'
