#!/usr/bin/env bash
# Installs a build tree into a temporary prefix and packs it with CPack, and
# checks that the install and both packages hold the program, its
# compressed manual page, the drawing tool and its compressed manual page,
# the README, the copyright file and the compressed changelog. Prints what the Debian package holds.
# check_packages.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

expect() { # expect WHAT LISTING PATH...
  local what=$1 listing=$2
  shift 2
  local path
  for path in "$@"; do
    if ! grep -qE "(^|/)${path//./\\.}\$" <<<"$listing"; then
      echo "$what lacks $path"
      failed=1
    fi
  done
}

cmake --install "$build" --prefix "$work/prefix" >/dev/null
installed=$(cd "$work/prefix" && find . -type f | sort)
tool="bin/stack-probe-draw share/man/man1/stack-probe-draw.1.gz"
docs="share/doc/stack-probe/README.md share/doc/stack-probe/copyright share/doc/stack-probe/changelog.gz"
# shellcheck disable=SC2086
expect install "$installed" bin/stack-probe share/man/man1/stack-probe.1.gz $tool $docs
for program in stack-probe stack-probe-draw; do
  [ -x "$work/prefix/bin/$program" ] || { echo "bin/$program is not executable"; failed=1; }
done
extra=$(grep -vE '^\./(bin/stack-probe(-draw)?|share/man/man1/stack-probe(-draw)?\.1\.gz|share/doc/stack-probe/(README\.md|copyright|changelog\.gz))$' <<<"$installed" || true)
[ -z "$extra" ] || { echo "install holds more than it should:"; echo "$extra"; failed=1; }

# The installed drawing tool is the source tree's: the same drawing of a run.
root=$(cd "$(dirname "$0")/../.." && pwd)
reservation=$(sed -nE 's/^STACK_PROBE_RESERVATION:[A-Z]+=//p' "$build/CMakeCache.txt")
{ "$build/stack-probe" >"$work/run.txt"; } 2>/dev/null || true # it ends in the fault, which bash would report
"$work/prefix/bin/stack-probe-draw" -l "$reservation" <"$work/run.txt" >"$work/installed.svg" &&
  sh "$root/draw/draw-stack.sh" -l "$reservation" <"$work/run.txt" >"$work/source.svg" &&
  cmp -s "$work/installed.svg" "$work/source.svg" ||
  { echo "bin/stack-probe-draw does not draw the run as draw/draw-stack.sh does"; failed=1; }

for generator in DEB TGZ; do
  (cd "$build" && cpack -G "$generator" -B "$work/packages") >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; exit 1; }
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
exit "$failed"
