#!/bin/sh
# Fetches Debian packages of any architecture into a cache and unpacks them,
# without installing anything and without touching the system's own apt
# state: apt runs with lists and archives of its own under the cache.
#
#   tools/fetch-debian-package.sh ARCH PACKAGE...
#
# Prints, for each PACKAGE, the folder it is unpacked in. A PACKAGE whose
# name ends in "^" is a metapackage: its current dependency named
# PREFIX-... (PREFIX being the metapackage's name up to its last "-") is
# fetched instead, so that an update in the archive is followed. A .deb is
# used only when its SHA256 is the one the archive's index gives it; a
# partial download or unpacking is never taken for a whole one; fetches of
# one architecture into one cache run one at a time. The cache is
# $STACK_PROBE_CACHE, or ~/.cache/stack-probe, under debian/.
set -eu
[ $# -ge 2 ] || { echo "usage: tools/fetch-debian-package.sh ARCH PACKAGE..." >&2; exit 2; }
arch=$1
shift
cache=${STACK_PROBE_CACHE:-${XDG_CACHE_HOME:-${HOME:?is not set: no cache directory for the packages}/.cache}/stack-probe}/debian
lists=$cache/apt/lists-$arch
mkdir -p "$lists/partial" "$cache/apt/archives/partial" "$cache/$arch"
status=$cache/apt/status
[ -e "$status" ] || : >"$status"
# One fetch of an architecture at a time: another one (a target's own
# configuration and the kernels configuration both booting its kernel)
# waits until this one is done, then finds everything in the cache.
exec 9>"$cache/$arch.lock"
flock 9

fail() {
  echo "fetch-debian-package: $arch: $*" >&2
  exit 1
}

# apt with this cache's own lists, of ARCH's packages alone.
apt_private() {
  tool=$1
  shift
  "$tool" -q -o Dir::State::Lists="$lists" -o Dir::State::status="$status" \
    -o Dir::Cache="$cache/apt" -o Dir::Cache::archives="$cache/apt/archives" \
    -o Debug::NoLocking=1 -o APT::Architecture="$arch" -o APT::Architectures::="$arch" \
    -o APT::Get::List-Cleanup=0 "$@"
}

# The lists are read anew once a day, and whenever ARCH has none yet.
stamp=$lists.stamp
if [ ! -e "$stamp" ] || [ -n "$(find "$stamp" -mmin +1440)" ]; then
  apt_private apt-get update >"$cache/apt/update-$arch.log" 2>&1 ||
    fail "apt-get update failed: $(tail -n 3 "$cache/apt/update-$arch.log")"
  touch "$stamp"
fi

# Prints "PACKAGE VERSION SHA256" of what WANTED ($1) names in the lists.
resolve() {
  package=${1%^}
  if [ "$package" != "$1" ]; then
    flavour=${package#*-*-}
    prefix=${package%"$flavour"}
    record=$(apt_private apt-cache show --no-all-versions "$package:$arch" 2>/dev/null) ||
      fail "$package: not in the archive's index"
    depends=$(printf '%s\n' "$record" | sed -n 's/^Depends: //p' | tr ',|' '\n\n' |
      sed 's/^ *//; s/[ (].*//')
    package=$(printf '%s\n' "$depends" | grep -m1 -x -- "$prefix.*-$flavour") ||
      fail "$1: no dependency named $prefix...-$flavour (depends on: $(echo $depends))"
  fi
  record=$(apt_private apt-cache show --no-all-versions "$package:$arch" 2>/dev/null) ||
    fail "$package: not in the archive's index"
  version=$(printf '%s\n' "$record" | sed -n 's/^Version: //p')
  sha256=$(printf '%s\n' "$record" | sed -n 's/^SHA256: //p')
  [ -n "$version" ] && [ -n "$sha256" ] || fail "$package: the index gives no version or SHA256"
  echo "$package $version $sha256"
}

for wanted in "$@"; do
  # What the lists name is read once after each reading of the lists.
  resolved=$cache/$arch/${wanted%^}.resolved
  if [ -z "$(find "$resolved" -newer "$stamp" 2>/dev/null)" ]; then
    resolve "$wanted" >"$resolved.partial"
    mv "$resolved.partial" "$resolved"
  fi
  read -r package version sha256 <"$resolved"
  deb=$cache/$arch/${package}_$(printf '%s' "$version" | sed 's/:/%3a/')_$arch.deb
  tree=$cache/$arch/$package-$version
  whole() { [ -f "$deb" ] && [ "$(sha256sum <"$deb" | cut -d' ' -f1)" = "$sha256" ]; }
  if ! whole; then
    rm -f "$deb"
    (cd "$cache/$arch" && apt_private apt-get download "$package:$arch") >"$cache/$arch/download.log" 2>&1 ||
      fail "$package $version: download failed: $(tail -n 3 "$cache/$arch/download.log")"
    whole || fail "$package $version: the downloaded file's SHA256 is not the archive's $sha256"
    rm -rf "$tree"
  fi
  # Unpacked into a new folder, renamed when whole; the mark names the .deb.
  if [ "$(cat "$tree/.from" 2>/dev/null)" != "$sha256" ]; then
    rm -rf "$tree" "$tree.partial"
    dpkg-deb -x "$deb" "$tree.partial" || fail "$package $version: dpkg-deb -x failed"
    echo "$sha256" >"$tree.partial/.from"
    mv "$tree.partial" "$tree"
  fi
  echo "$tree"
done
