#!/usr/bin/env bash
# Installs a build tree into a temporary prefix and packs it with CPack, and
# checks that the install and both packages hold the program, its
# compressed manual page, the README, the copyright file and the compressed
# changelog. Prints what the Debian package holds.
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
docs="share/doc/stack-probe/README.md share/doc/stack-probe/copyright share/doc/stack-probe/changelog.gz"
# shellcheck disable=SC2086
expect install "$installed" bin/stack-probe share/man/man1/stack-probe.1.gz $docs
[ -x "$work/prefix/bin/stack-probe" ] || { echo "bin/stack-probe is not executable"; failed=1; }
extra=$(grep -vE '^\./(bin/stack-probe|share/man/man1/stack-probe\.1\.gz|share/doc/stack-probe/(README\.md|copyright|changelog\.gz))$' <<<"$installed" || true)
[ -z "$extra" ] || { echo "install holds more than it should:"; echo "$extra"; failed=1; }

for generator in DEB TGZ; do
  (cd "$build" && cpack -G "$generator" -B "$work/packages") >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; exit 1; }
done
deb=$(ls "$work"/packages/*.deb)
tgz=$(ls "$work"/packages/*.tar.gz)
deb_listing=$(dpkg-deb -c "$deb")
# shellcheck disable=SC2086
expect "$(basename "$deb")" "$deb_listing" usr/bin/stack-probe usr/share/man/man1/stack-probe.1.gz $docs
# shellcheck disable=SC2086
expect "$(basename "$tgz")" "$(tar -tzf "$tgz")" bin/stack-probe share/man/man1/stack-probe.1.gz $docs
dpkg-deb -f "$deb" Package Version Maintainer Description Depends | sed 's/^/  /'

echo "--- $(basename "$deb") holds:"
echo "$deb_listing"
echo "---"
exit "$failed"
