#!/bin/sh
# Starts fetches of several architectures and releases together on an empty
# cache, as the kernels configuration's boots start theirs, and holds each
# to its word: every one ends with status 0 and prints the folder it
# unpacked, named for the dependency its metapackage has now, in the
# release's own form of a kernel's name (6.1.0-59-amd64 in Debian 12,
# 6.12.122+deb13-arm64 in Debian 13). Each fetch resolves its metapackage
# afresh, since the cache starts empty. Two of them share an architecture,
# of two releases. Needs Debian's archive (the kernels configuration does).
#
#   check_fetch_at_once.sh FETCH-SCRIPT FLAVOUR-SCRIPT
set -u
# shellcheck source=../lib/harness.sh
. "$(dirname "$0")/../lib/harness.sh"
fetch=$1 flavour=$2

# release | arch | metapackage | the form of the name it resolves to
cases='bookworm|amd64|linux-headers-amd64|linux-headers-[0-9.]*-[0-9]*-amd64-
trixie|amd64|linux-headers-amd64|linux-headers-[0-9.]*+deb13-amd64-
trixie|arm64|linux-headers-arm64|linux-headers-[0-9.]*+deb13-arm64-
bookworm|armhf|linux-headers-armmp-lpae|linux-headers-[0-9.]*-[0-9]*-armmp-lpae-
trixie|riscv64|linux-headers-riscv64|linux-headers-[0-9.]*+deb13-riscv64-'
plan "$(echo "$cases" | wc -l)"
n=0
echo "$cases" | while IFS='|' read -r release arch package form; do
  n=$((n + 1))
  STACK_PROBE_CACHE=$work/cache sh "$fetch" --release "$release" "$arch" "$package^" \
    >"$work/$n.out" 2>"$work/$n.err" &
  echo $! >"$work/$n.pid"
done
n=0
echo "$cases" | {
  while IFS='|' read -r release arch package form; do
    n=$((n + 1))
    # (not this shell's children: waited for by their pid files)
    while kill -0 "$(cat "$work/$n.pid")" 2>/dev/null; do sleep 0.2; done
    tree=$(cat "$work/$n.out")
    name=${tree##*/}
    if [ -z "$tree" ] || [ ! -d "$tree/usr/src" ]; then
      not_ok "$release $arch $package^: unpacked nothing: $(cat "$work/$n.err")"
    elif ! expr "$name" : "$form" >/dev/null; then
      not_ok "$release $arch $package^: resolved to $name, not a name of the form $form"
    elif [ "$(sh "$flavour" "${name%-*-*}")" != "${package#linux-headers-}" ]; then
      not_ok "$release $arch $package^: $name is not of its flavour"
    else
      ok "$release $arch $package^: $name"
    fi
  done
}
