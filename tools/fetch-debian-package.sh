#!/bin/sh
# Fetches Debian packages of any architecture and release into a cache and
# unpacks them, without installing anything and without touching the
# system's own apt state: apt runs with sources, lists and archives of its
# own under the cache.
#
#   tools/fetch-debian-package.sh [--release RELEASE] ARCH PACKAGE...
#
# RELEASE is a Debian release's name (bookworm, trixie); without it, the
# one this machine's apt sources name. Its packages come from the mirrors
# this machine's apt sources use: RELEASE, RELEASE-updates and, where the
# sources name a security mirror, RELEASE-security.
#
# Prints, for each PACKAGE, the folder it is unpacked in. A PACKAGE whose
# name ends in "^" is a metapackage: its current dependency named
# PREFIX-...-FLAVOUR (PREFIX-FLAVOUR being the metapackage's name, PREFIX
# its first two words, as in linux-image-armmp-lpae) is fetched instead, so
# that an update in the archive is followed. What a name resolves to is read
# from the lists on every call, never kept. A .deb is used only when its
# SHA256 is the one the archive's index gives it; a partial download or
# unpacking is never taken for a whole one. Where the index names a file
# that the pool does not serve (404), the version in RELEASE itself is taken
# instead, and a line on standard error says so; where the pool serves that
# one neither, the fetch ends with status 3. Other failures end with status
# 1. Fetches of one architecture run one at a time; those of different
# architectures share no file. The cache is $STACK_PROBE_CACHE, or
# ~/.cache/stack-probe, under debian/.
set -eu
usage="usage: tools/fetch-debian-package.sh [--release RELEASE] ARCH PACKAGE..."
release=
if [ "${1:-}" = --release ]; then
  [ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }
  release=$2
  shift 2
fi
[ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }
arch=$1
shift
case $arch$release in *[!a-z0-9]*) echo "fetch-debian-package: no such architecture or release: $arch $release" >&2; exit 2 ;; esac

fail() {
  echo "fetch-debian-package: ${release:-?} $arch: $*" >&2
  exit 1
}

# The mirrors of this machine's apt sources, as "URI SUITE" for each suite
# they name (apt prints the URI of every suite's Release file).
machine_suites=$(apt-get -q update --print-uris -o Debug::NoLocking=1 \
  -o Dir::State::Lists=/nonexistent/lists 2>/dev/null |
  sed -n "s|^'\(.*\)/dists/\([^/]*\)/InRelease'.*|\1 \2|p" | sort -u)
main_mirror=$(echo "$machine_suites" | awk '$2 !~ /-/ { print $1; exit }')
security_mirror=$(echo "$machine_suites" | awk '$2 ~ /-security$/ { print $1; exit }')
[ -n "$main_mirror" ] || fail "this machine's apt sources name no Debian mirror (apt-get update --print-uris)"
[ -n "$release" ] || release=$(echo "$machine_suites" | awk '$2 !~ /-/ { print $2; exit }')

cache=${STACK_PROBE_CACHE:-${XDG_CACHE_HOME:-${HOME:?is not set: no cache directory for the packages}/.cache}/stack-probe}/debian
state=$cache/apt/$release-$arch
mkdir -p "$cache/$arch"
# One fetch of an architecture at a time: another one (a target's own
# configuration and the kernels configuration both booting its kernel)
# waits until this one is done, then finds everything in the cache. Every
# file apt writes is under the architecture's own folder.
exec 9>"$cache/$arch.lock"
flock 9
mkdir -p "$state/lists/partial" "$state/archives/partial"
[ -e "$state/status" ] || : >"$state/status"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
{
  echo "deb [signed-by=$keyring] $main_mirror $release main"
  echo "deb [signed-by=$keyring] $main_mirror $release-updates main"
  [ -z "$security_mirror" ] || echo "deb [signed-by=$keyring] $security_mirror $release-security main"
} >"$state/sources.list.new"
# A change of mirror is a change of lists.
cmp -s "$state/sources.list.new" "$state/sources.list" || rm -f "$state/stamp"
mv "$state/sources.list.new" "$state/sources.list"

# apt with this cache's own sources and lists, of ARCH's packages alone.
apt_private() {
  tool=$1
  shift
  "$tool" -q -o Dir::Etc::sourcelist="$state/sources.list" -o Dir::Etc::sourceparts=/nonexistent \
    -o Dir::State::Lists="$state/lists" -o Dir::State::status="$state/status" \
    -o Dir::Cache="$state" -o Dir::Cache::archives="$state/archives" \
    -o Debug::NoLocking=1 -o APT::Architecture="$arch" -o APT::Architectures::="$arch" \
    -o APT::Get::List-Cleanup=0 "$@"
}

# The lists are read anew once a day, and whenever there are none yet.
if [ ! -e "$state/stamp" ] || [ -n "$(find "$state/stamp" -mmin +1440)" ]; then
  apt_private apt-get update >"$state/update.log" 2>&1 ||
    fail "apt-get update failed: $(tail -n 3 "$state/update.log")"
  # (apt-get update ends with status 0 where a suite's index failed to download)
  ! grep -q "^Err:" "$state/update.log" || fail "apt-get update failed: $(grep "^Err:" -A 1 "$state/update.log" | head -n 4)"
  touch "$state/stamp"
fi

# Prints the record of PACKAGE ($1) at VERSION ($2), or at its candidate
# version where VERSION is empty.
record() {
  apt_private apt-cache show --no-all-versions "$1:$arch${2:+=$2}" 2>/dev/null
}
# Prints the version of PACKAGE ($1) in RELEASE itself, not in its updates.
own_version() {
  apt_private apt-cache madison "$1:$arch" 2>/dev/null |
    awk -F' *[|] *' -v suite="$release/" '{ split($3, w, " ") } index(w[2], suite) == 1 { print $2; exit }'
}

# Prints "PACKAGE VERSION SHA256" of what WANTED ($1) names in the lists;
# with OWN ($2) set, as RELEASE itself has it, not its updates.
resolve() {
  package=${1%^}
  version=
  if [ "$package" != "$1" ]; then
    prefix=$(echo "$package" | cut -d- -f1-2)-
    flavour=${package#"$prefix"}
    [ -n "$flavour" ] && [ "$prefix$flavour" = "$package" ] || fail "$1: no metapackage name PREFIX-WORD-FLAVOUR"
    [ -z "${2:-}" ] || { version=$(own_version "$package") && [ -n "$version" ]; } ||
      fail "$package: $release itself has none"
    rec=$(record "$package" "$version") || fail "$package: not in the archive's index"
    # Its dependencies, each "NAME VERSION" ("NAME -" where it names none).
    depends=$(printf '%s\n' "$rec" | sed -n 's/^Depends: //p' | tr ',|' '\n\n' |
      sed -n 's/^ *\([^ ]*\) *(= *\([^)]*\)).*/\1 \2/p; t; s/^ *\([^ (]*\).*/\1 -/p')
    chosen=$(printf '%s\n' "$depends" | awk -v p="$prefix" -v f="$flavour" \
      'index($1, p) == 1 && substr($1, length($1) - length(f)) == "-" f && length($1) > length(p f) + 1 { print; exit }')
    [ -n "$chosen" ] || fail "$1: no dependency named $prefix...-$flavour (depends on: $(echo $depends))"
    package=${chosen% *}
    version=${chosen#* }
    [ "$version" != - ] || version=
  fi
  [ -z "${2:-}" ] || [ -n "$version" ] || { version=$(own_version "$package") && [ -n "$version" ]; } ||
    fail "$package: $release itself has none"
  rec=$(record "$package" "$version") || fail "$package: not in the archive's index"
  version=$(printf '%s\n' "$rec" | sed -n 's/^Version: //p')
  sha256=$(printf '%s\n' "$rec" | sed -n 's/^SHA256: //p')
  [ -n "$version" ] && [ -n "$sha256" ] || fail "$package: the index gives no version or SHA256"
  echo "$package $version $sha256"
}

# Downloads PACKAGE ($1) at VERSION ($2) as $deb, whole; status 3 where the
# pool answered 404.
download() {
  rm -f "$deb"
  log=$cache/$arch/download-$release.log
  if ! (cd "$cache/$arch" && apt_private apt-get download "$1:$arch=$2") >"$log" 2>&1; then
    grep -q '404 *Not Found' "$log" && return 3
    fail "$1 $2: download failed: $(tail -n 3 "$log")"
  fi
  whole || fail "$1 $2: the downloaded file's SHA256 is not the archive's $sha256"
}
whole() { [ -f "$deb" ] && [ "$(sha256sum <"$deb" | cut -d' ' -f1)" = "$sha256" ]; }
deb_of() { echo "$cache/$arch/${1}_$(printf '%s' "$2" | sed 's/:/%3a/')_$arch.deb"; }

for wanted in "$@"; do
  resolved=$(resolve "$wanted") || exit 1
  read -r package version sha256 <<EOF
$resolved
EOF
  deb=$(deb_of "$package" "$version")
  if ! whole; then
    served=0
    download "$package" "$version" || served=$?
    if [ "$served" -eq 3 ]; then
      resolved=$(resolve "$wanted" own) || exit 1
      read -r own_package own_version sha256 <<EOF
$resolved
EOF
      [ "$own_package $own_version" != "$package $version" ] ||
        { echo "fetch-debian-package: $release $arch: $package $version: the archive's index names it, and its pool does not serve it (404)" >&2; exit 3; }
      echo "fetch-debian-package: $release $arch: $package $version: the archive's index names it, and its pool does not serve it (404); taking $release's own $own_package $own_version" >&2
      package=$own_package version=$own_version
      deb=$(deb_of "$package" "$version")
      if ! whole; then
        served=0
        download "$package" "$version" || served=$?
        [ "$served" -eq 0 ] ||
          { echo "fetch-debian-package: $release $arch: $package $version, $release's own, is not served either (404)" >&2; exit 3; }
      fi
    fi
  fi
  # Unpacked into a new folder, renamed when whole; the mark names the .deb.
  tree=$cache/$arch/$package-$version
  if [ "$(cat "$tree/.from" 2>/dev/null)" != "$sha256" ]; then
    rm -rf "$tree" "$tree.partial"
    dpkg-deb -x "$deb" "$tree.partial" || fail "$package $version: dpkg-deb -x failed"
    echo "$sha256" >"$tree.partial/.from"
    mv "$tree.partial" "$tree"
  fi
  echo "$tree"
done
