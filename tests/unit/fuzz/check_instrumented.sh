#!/bin/sh
# Fails unless every object in each archive carries libFuzzer's coverage
# instrumentation: without it the fuzzer cannot tell which inputs reach new
# branches of that code. One result per archive, with each object's count
# of coverage symbols.
#   check_instrumented.sh NM ARCHIVE...
set -eu
# shellcheck source=../../lib/harness.sh
. "$(dirname "$0")/../../lib/harness.sh"
nm=$1
shift
plan $#
for archive in "$@"; do
  # nm lists each archive member under a line "member.o:".
  if "$nm" "$archive" | awk -v archive="$archive" '
    /^$/ { next }
    /:$/ { member = substr($0, 1, length($0) - 1); count[member] = 0; next }
    /__sanitizer_cov_/ { count[member]++ }
    END {
      if (length(count) == 0) { print "    " archive ": no objects"; exit 1 }
      for (m in count) {
        print "    " archive "(" m "): " count[m] " coverage symbols"
        if (count[m] == 0) failed = 1
      }
      exit failed
    }' >"$work/counts"; then
    ok "every object of $archive is instrumented"
  else
    not_ok "an object of $archive is not instrumented:"
  fi
  cat "$work/counts"
done
