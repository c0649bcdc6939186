#!/bin/sh
# Builds the probe of a target as its release preset makes it (NAME-release,
# or the plain release preset for the build machine's own target), into a
# tree of the caller's own, so that no other configuration building that
# preset at the same time shares it. The log goes to TREE.log.
#
#   sh tests/kernels/release_build.sh TARGET TREE
set -eu
[ $# -eq 2 ] || { echo "usage: release_build.sh TARGET TREE" >&2; exit 2; }
target=$1 tree=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
preset=$(sh "$root/tools/targets.sh" --release-preset "$target") ||
  { echo "$target: not a target of cmake/targets.txt" >&2; exit 1; }
mkdir -p "$(dirname "$tree")"
(cd "$root" && cmake --preset "$preset" -B "$tree" && cmake --build "$tree" -j 2) >"$tree.log" 2>&1 ||
  { echo "$target: the release build ($preset) failed: $(tail -n 5 "$tree.log")" >&2; exit 1; }
