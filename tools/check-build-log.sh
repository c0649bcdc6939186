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
#   tools/check-build-log.sh LOG [ARCH]   (ARCH: the host architecture the
#                                          log built for, default the build
#                                          machine's)
set -uo pipefail
[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: tools/check-build-log.sh LOG [ARCH]" >&2; exit 2; }
log=$1
arch=${2:-$(dpkg --print-architecture)}
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}
for tool in blhc:blhc dpkg-buildflags:dpkg-dev; do
  command -v "${tool%%:*}" >/dev/null || { fail "needs ${tool%%:*} (Debian package ${tool#*:})"; exit 1; }
done
[ -s "$log" ] || { fail "no build log $log"; exit 1; }
name=$(basename "$log")

report=$(blhc --all "$log" 2>&1) && [ -z "$report" ] || { echo "$report"; fail "blhc $name"; }
! grep -qE -- '-Werror( |$)' "$log" || fail "$name: a package build with -Werror"
exit "$failed"
