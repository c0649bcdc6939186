#!/bin/sh
# Runs one target's Release build of the probe the way the tests run it,
# building it first if it is missing:
#
#   tools/run.sh TARGET     TARGET being a name `tools/targets.sh` lists
#
# The build is the preset TARGET-release in build/TARGET-release (for the
# build machine's own target, whose toolchain is "native", the Quick
# start's preset `release` in build/release). It runs as its build says, in
# build/.../run-command.txt: qemu-user with the target's libraries
# (-L, -E LD_LIBRARY_PATH) and the guest stack of the reservation (-s),
# Wine through cmake/wine-run.sh, or natively. The run's own status is this
# command's: 139 after the fault on Linux, 253 under Wine.
#
# An unknown target, or a build that fails or cannot run here: one line on
# standard error saying what to do, status 2 or 1, and nothing run.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: tools/run.sh TARGET (one of: $(sh "$root/tools/targets.sh" | tr '\n' ' ' | sed 's/ $//'))"
case ${1:-} in
-h | --help) echo "$usage"; exit 0 ;;
'' | -*) echo "$usage" >&2; exit 2 ;;
esac
[ "$#" -eq 1 ] || { echo "$usage" >&2; exit 2; }
target=$1
if ! toolchain=$(sh "$root/tools/targets.sh" Toolchain "$target"); then
  echo "run.sh: no target is named $target; tools/targets.sh lists them" >&2
  exit 2
fi
runs=$(sh "$root/tools/targets.sh" Runs "$target")
preset=$target-release
[ "$toolchain" != native ] || preset=release
dir=$root/build/$preset
words=$dir/run-command.txt

# Whether the build is there and says how to run its program here: through
# an emulator wherever the target does not run natively, one that is still
# there (for Wine, cmake/wine-run.sh and the wine it runs).
ready() {
  [ -f "$words" ] || return 1
  [ -f "$(tail -n 1 "$words")" ] || return 1
  [ "$runs" = native ] && return 0
  [ "$(wc -l <"$words")" -gt 1 ] && [ -x "$(head -n 1 "$words")" ] || return 1
  [ "$runs" != wine ] || command -v wine >/dev/null
}
if ! ready; then
  echo "run.sh: building $target (preset $preset; log in build/$preset.log)" >&2
  mkdir -p "$root/build"
  if ! (cd "$root" && cmake --workflow --preset "$preset") >"$root/build/$preset.log" 2>&1; then
    echo "run.sh: the build of $target failed (see build/$preset.log); bash tools/setup.sh $target installs what it needs" >&2
    exit 1
  fi
  if ! ready; then
    echo "run.sh: $target runs here under $runs, which its build did not find (see build/$preset.log); bash tools/setup.sh $target installs it" >&2
    exit 1
  fi
fi

# One word a line: a word may hold spaces, never a line break.
set --
while IFS= read -r word; do set -- "$@" "$word"; done <"$words"
exec "$@"
