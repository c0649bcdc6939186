#!/usr/bin/env bash
# Checks the log of a dpkg-buildpackage run of this package:
# - blhc --all finds nothing;
# - no compile line adds -Werror (a distribution's newer compiler must not
#   fail the build on a new warning);
# - every compile line holds the CXXFLAGS and CPPFLAGS, and every link line
#   the LDFLAGS, that dpkg-buildflags gives with hardening=+all for the
#   log's architecture: debian/rules asks for hardening=+all, and these are
#   what it adds to the flags a build gets without it.
#
#   tests/release/check-build-log.sh LOG [ARCH]   (ARCH: the host architecture the
#                                          log built for, default the build
#                                          machine's)
set -uo pipefail
[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: tests/release/check-build-log.sh LOG [ARCH]" >&2; exit 2; }
# shellcheck source=../lib/harness.sh
. "$(dirname "$0")/../lib/harness.sh"
log=$1
arch=${2:-$(dpkg --print-architecture)}
fail() { not_ok "$@"; }
need blhc blhc
need dpkg-buildflags dpkg-dev
[ -s "$log" ] || { fail "no build log $log"; exit 1; }
name=$(basename "$log")
plan 3

# blhc is perl: under a locale the machine lacks, perl warns on standard
# error, which is no finding of blhc's; its words are the same in any locale.
if report=$(LC_ALL=C blhc --all "$log" 2>&1) && [ -z "$report" ]; then
  ok "$name: blhc --all finds nothing"
else
  fail "blhc $name:"
  printf '%s\n' "$report" | sed 's/^/    /'
fi
# Only the compiler's own lines count: the tests' output in the log may
# name the flag (the checker's own test does).
compiler_lines() {
  awk '{ line = $0; sub(/^cd [^ ]+ && /, "", line); split(line, word, " ") }
    word[1] ~ /^\/usr\/bin\/([a-z0-9_-]+-)?(c|g)\+\+(-[0-9]+)?$/' "$log"
}
if compiler_lines | grep -qE -- '-Werror( |$)'; then fail "$name: a package build with -Werror"; else ok "$name: no -Werror"; fi

# The flags as dpkg-buildflags gives them with hardening=+all, with the
# build folder in -ffile-prefix-map (which differs from build to build)
# written as BUILD; the same is done to the log's lines.
flags() {
  env -u DEB_BUILD_OPTIONS DEB_BUILD_MAINT_OPTIONS=hardening=+all \
    dpkg-architecture -a"$arch" -f -c dpkg-buildflags --get "$1" 2>/dev/null | sed -E 's/-ffile-prefix-map=[^ ]*/-ffile-prefix-map=BUILD/'
}
cxxflags=$(flags CXXFLAGS)
cppflags=$(flags CPPFLAGS)
ldflags=$(flags LDFLAGS)
[ -n "$cxxflags" ] && [ -n "$ldflags" ] || { fail "dpkg-buildflags gives no flags for $arch"; exit 1; }
# CMake writes each compile line as "cd DIR && COMPILER", its definitions
# and include folders, CXXFLAGS with CPPFLAGS appended, then its own flags;
# each link line as the compiler, those CXXFLAGS and CPPFLAGS, its build
# type's flags, LDFLAGS, then its own.
# On a link line the build type's flags stand between the two.
compile="$cxxflags $cppflags"
problems=$(sed -E 's/-ffile-prefix-map=[^ ]*/-ffile-prefix-map=BUILD/' "$log" |
  awk -v compile=" $compile " -v ldflags=" $ldflags " '
    { line = $0 " "; sub(/^cd [^ ]+ && /, "", line); split(line, word, " ") }
    word[1] !~ /^\/usr\/bin\/([a-z0-9_-]+-)?(c|g)\+\+(-[0-9]+)?$/ { next }
    {
      if (line ~ / -c /) { compiles++; if (!index(line, compile)) bad(compile) }
      else if (line ~ / -o /) {
        links++
        at = index(line, compile)
        if (!at) { bad(compile); next }
        # LDFLAGS next, after any flags of the build type: not merely the
        # same flags somewhere, which the project adds of its own too.
        rest = substr(line, at + length(compile) - 1)
        while (match(rest, /^ [^ ]+/) && substr(rest, 2, 5) != "-Wl,-") rest = substr(rest, RLENGTH + 1)
        if (index(rest, ldflags) != 1) bad(ldflags)
      }
    }
    function bad(want) { if (shown++ < 3) printf "line %d lacks \"%s\": %s\n", NR, substr(want, 2, length(want) - 2), $0 }
    END {
      if (!compiles || !links) print "no compile or no link line found"
      else if (shown) print shown " of " compiles + links " compile and link lines lack them"
    }')
if [ -z "$problems" ]; then
  ok "$name: the flags of hardening=+all for $arch on every compile and link line"
else
  fail "$name: the build did not get the flags of hardening=+all for $arch:"
  printf '%s\n' "$problems" | sed 's/^/    /'
fi
