#!/usr/bin/env bash
# Installs a build tree into a temporary prefix and packs it with CPack, and
# checks that the install and both packages hold the program, its
# compressed manual page, the drawing tool and its compressed manual page,
# the README, the copyright file and the compressed changelog. Prints what the Debian package holds.
# check_packages.sh BUILD_DIR
set -euo pipefail
# shellcheck source=../lib/harness.sh
. "$(dirname "$0")/../lib/harness.sh"
build=$1
# The install's files, its programs' modes, nothing more, the drawing tool,
# the Debian package's files and the tarball's.
plan 6

expect() { # expect WHAT LISTING PATH...
  local what=$1 listing=$2 lacks=
  shift 2
  local path
  for path in "$@"; do
    grep -qE "(^|/)${path//./\\.}\$" <<<"$listing" || lacks="$lacks $path"
  done
  if [ -z "$lacks" ]; then ok "$what holds $*"; else not_ok "$what lacks$lacks"; fi
}

cmake --install "$build" --prefix "$work/prefix" >/dev/null
installed=$(cd "$work/prefix" && find . -type f | sort)
tool="bin/stack-probe-draw share/man/man1/stack-probe-draw.1.gz"
docs="share/doc/stack-probe/README.md share/doc/stack-probe/copyright share/doc/stack-probe/changelog.gz"
# shellcheck disable=SC2086
expect install "$installed" bin/stack-probe share/man/man1/stack-probe.1.gz $tool $docs
check "bin/stack-probe and bin/stack-probe-draw are executable" test -x "$work/prefix/bin/stack-probe" -a -x "$work/prefix/bin/stack-probe-draw"
extra=$(grep -vE '^\./(bin/stack-probe(-draw)?|share/man/man1/stack-probe(-draw)?\.1\.gz|share/doc/stack-probe/(README\.md|copyright|changelog\.gz))$' <<<"$installed" || true)
if [ -z "$extra" ]; then ok "the install holds nothing more"; else not_ok "the install holds more than it should: $extra"; fi

# The installed drawing tool is the source tree's: the same drawing of a run.
reservation=$(sed -nE 's/^STACK_PROBE_RESERVATION:[A-Z]+=//p' "$build/CMakeCache.txt")
{ "$build/stack-probe" >"$work/run.txt"; } 2>/dev/null || true # it ends in the fault, which bash would report
if "$work/prefix/bin/stack-probe-draw" -l "$reservation" <"$work/run.txt" >"$work/installed.svg" &&
  sh "$root/draw/draw-stack.sh" -l "$reservation" <"$work/run.txt" >"$work/source.svg" &&
  cmp -s "$work/installed.svg" "$work/source.svg"; then
  ok "bin/stack-probe-draw draws the run as draw/draw-stack.sh does"
else
  not_ok "bin/stack-probe-draw does not draw the run as draw/draw-stack.sh does"
fi

for generator in DEB TGZ; do
  (cd "$build" && cpack -G "$generator" -B "$work/packages") >"$work/cpack.log" 2>&1 ||
    { not_ok "cpack -G $generator:"; cat "$work/cpack.log"; exit 1; }
done
deb=$(ls "$work"/packages/*.deb)
tgz=$(ls "$work"/packages/*.tar.gz)
deb_listing=$(dpkg-deb -c "$deb")
# shellcheck disable=SC2086
expect "$(basename "$deb")" "$deb_listing" usr/bin/stack-probe usr/share/man/man1/stack-probe.1.gz $tool $docs
# shellcheck disable=SC2086
expect "$(basename "$tgz")" "$(tar -tzf "$tgz")" bin/stack-probe share/man/man1/stack-probe.1.gz $tool $docs
dpkg-deb -f "$deb" Package Version Maintainer Description Depends | sed 's/^/  /'

echo "--- $(basename "$deb") holds:"
echo "$deb_listing"
echo "---"
