#!/bin/sh
# Prints the flavour of a Debian kernel (amd64, armmp-lpae, 5kc-malta,
# rt-amd64, ...) from its name as `uname -r` gives it or as its package
# names it, in each form Debian has used: 6.1.0-59-amd64 (an ABI number),
# 6.1.0-0.deb11.13-amd64 (a backport's), 6.12.122+deb13-arm64 and
# 6.12.9+bpo-amd64 (a release's tag), 6.11.10-amd64 (neither); with or
# without linux-image- (or linux-headers-) before it and -unsigned or -dbg after it. Status 1,
# printing nothing, for a name in none of these forms.
#
#   sh tests/kernels/flavour.sh NAME
[ $# -eq 1 ] || { echo "usage: flavour.sh NAME" >&2; exit 2; }
flavour=$(printf '%s\n' "$1" | sed -n -E 's/^linux-(image|headers)-//; s/-(unsigned|dbg)$//
  s/^[0-9]+(\.[0-9]+)+(-[0-9]+(\.deb[0-9]+\.[0-9]+)?|\+[a-z0-9.]+)?-([a-z0-9]([a-z0-9-]*[a-z0-9])?)$/\4/p')
[ -n "$flavour" ] || exit 1
echo "$flavour"
