#!/bin/sh
# Holds a native build on another target's own machine (a Debian build
# daemon's) to the cross build of that target: configured without a
# toolchain file, it must build the levels' frames as the target's cross
# build does (the same frame flags, page touching and direction of growth),
# and set up nothing else of the cross build (no emulator).
# Such a machine is stood in for by the target's cross compiler given to
# CMake as the build's own compiler, without a toolchain file; for each
# released gcc target with a toolchain file and a Debian architecture.
#
#   sh tests/build/check_native_target_facts.sh
set -u
# shellcheck source=../lib/harness.sh
. "$(dirname "$0")/../lib/harness.sh"
targets=$work/targets
for target in $(sh "$root/tools/targets.sh"); do
  toolchain=$(sh "$root/tools/targets.sh" Toolchain "$target")
  [ "$toolchain" != native ] && [ "$(sh "$root/tools/targets.sh" Compiler "$target")" = gcc ] &&
    [ "$(sh "$root/tools/targets.sh" Debian-Arch "$target")" != - ] &&
    [ "$(sh "$root/tools/targets.sh" Release "$target")" != none ] && echo "$target"
done >"$targets"
[ -s "$targets" ] || { not_ok "no released gcc target with a toolchain file"; exit 1; }
plan "$(wc -l <"$targets")"

# One target: both trees configured, the facts of each written to a file.
cat >"$work/one.sh" <<'EOF2'
root=$1 work=$2 target=$3
facts() { # TREE: the frame facts its configuration settled on
  sed -n 's/^\(STACK_PROBE_FRAME_FLAGS\|STACK_PROBE_TOUCH_PAGES\):[A-Z]*=/\1=/p' "$1/CMakeCache.txt"
  grep -o -- '-DSTACK_PROBE_STACK_GROWS_UP=[0-9]*' "$1/compile_commands.json" | head -n 1
}
cross=$work/$target-cross native=$work/$target-native
cmake -S "$root" -B "$cross" -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/$target.cmake" >"$cross.log" 2>&1 || exit 0
facts "$cross" >"$cross.facts"
compiler=$(sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' "$cross"/CMakeFiles/*/CMakeCXXCompiler.cmake)
cmake -S "$root" -B "$native" -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_COMPILER="$compiler" >"$native.log" 2>&1 || exit 0
facts "$native" >"$native.facts"
# What only a cross build sets up: its emulator.
grep '^STACK_PROBE_EMULATOR:' "$native/CMakeCache.txt" >"$native.cross-only"
EOF2
xargs -P 4 -I TARGET sh "$work/one.sh" "$root" "$work" TARGET <"$targets"

while read -r target; do
  for side in cross native; do
    if [ ! -s "$work/$target-$side.facts" ]; then
      not_ok "$target: the $side configuration failed:"
      tail -n 5 "$work/$target-$side.log" | sed 's/^/    /'
      continue 2
    fi
  done
  if [ -s "$work/$target-native.cross-only" ]; then
    not_ok "$target: built natively, it set up the cross build too: $(cat "$work/$target-native.cross-only")"
  elif cmp -s "$work/$target-cross.facts" "$work/$target-native.facts"; then
    ok "$target: $(tr '\n' ' ' <"$work/$target-native.facts")"
  else
    not_ok "$target: built natively, its frames are not the cross build's:"
    diff "$work/$target-cross.facts" "$work/$target-native.facts" | sed -n 's/^</    cross: /p; s/^>/    native:/p'
  fi
done <"$targets"
