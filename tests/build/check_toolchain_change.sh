#!/usr/bin/env bash
# Holds a build tree to the toolchain file it was configured with: a
# setting changed afterwards, in the toolchain file or in a file it
# includes, must not build silently with the old value. The next build
# runs the configuration again by itself, and that stops naming the
# toolchain file and saying to start a fresh tree; a fresh tree then takes
# the new setting.
#
#   bash tests/build/check_toolchain_change.sh
set -uo pipefail
# shellcheck source=../lib/harness.sh
. "$(dirname "$0")/../lib/harness.sh"
# The first build, two configurations with nothing of the toolchain changed,
# the stop after the change, a fresh tree, and a stop for each kind of
# setting a tree keeps.
plan 9
# The build machine's own compiler, in a toolchain file of two layers as
# the cross targets' are; the included layer adds a frame flag. The flag is
# a definition of this test's own, which no build flags of a distribution
# (CXXFLAGS) give too.
flag=-DTOOLCHAIN_LAYER_FLAG=1
printf 'include(${CMAKE_CURRENT_LIST_DIR}/layer.cmake)\n' >"$work/toolchain.cmake"
printf 'set(STACK_PROBE_TARGET_FRAME_FLAGS %s)\n' "$flag" >"$work/layer.cmake"

fail() {
  not_ok "$1; output:"
  sed 's/^/    /' <<<"$2" | tail -n 15
}
# Whether CMake's message ($2) says $1: CMake wraps a message's lines
# where a long path makes them long, so its words are taken one space apart.
says() { tr -s ' \n' '  ' <<<"$2" | grep -qF -- "$1"; }
framed() { # whether the tree's probe is built with the layer's frame flag
  if grep -qF -- "$flag" "$1/compile_commands.json"; then echo yes; else echo no; fi
}

output=$(cmake -S "$root" -B "$work/tree" -DBUILD_TESTING=OFF \
  -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" 2>&1 && cmake --build "$work/tree" -j2 2>&1)
if [ $? -ne 0 ] || [ "$(framed "$work/tree")" != yes ]; then
  fail "the first build, with the frame flag" "$output"
else
  ok "the first build, with the frame flag"
fi

# Nothing changed: the tree builds again.
output=$(cmake "$work/tree" 2>&1 && cmake --build "$work/tree" 2>&1)
if [ $? -eq 0 ]; then ok "configuring again with nothing changed"; else fail "configuring again with nothing changed" "$output"; fi
# Other CXXFLAGS and LDFLAGS in the environment, which a configured tree
# does not take (its cache keeps its flags): it configures again all the same.
output=$(CXXFLAGS=-g LDFLAGS=-Wl,-O1 cmake "$work/tree" 2>&1)
if [ $? -eq 0 ]; then
  ok "configuring again under other CXXFLAGS and LDFLAGS"
else
  fail "configuring again under other CXXFLAGS and LDFLAGS" "$output"
fi

# The included layer changed: the build stops, naming the toolchain file.
sleep 1
printf 'set(STACK_PROBE_TARGET_FRAME_FLAGS "")\n' >"$work/layer.cmake"
output=$(cmake --build "$work/tree" 2>&1)
if [ $? -eq 0 ]; then
  fail "the build after the included layer changed went on (the frame flag still there: $(framed "$work/tree"))" "$output"
elif ! says "$work/toolchain.cmake" "$output" || ! says "fresh tree" "$output"; then
  fail "the stop does not name the toolchain file and a fresh tree" "$output"
else
  ok "the build after the included layer changed stops, naming the toolchain file and a fresh tree"
fi

# A fresh tree takes the change.
output=$(cmake -S "$root" -B "$work/fresh" -DBUILD_TESTING=OFF \
  -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" 2>&1)
if [ $? -ne 0 ] || [ "$(framed "$work/fresh")" != no ]; then
  fail "a fresh tree after the change" "$output"
else
  ok "a fresh tree takes the change"
fi

# Each kind of setting the tree keeps, changed by the layer after the tree
# was made: the next configuration stops, naming what changed and a fresh
# tree. NAME|THE LAYER BEFORE|AFTER|WHAT THE STOP NAMES (definitions and a
# link flag of this test's own, which no distribution's flags give too)
cat >"$work/kinds" <<'EOF'
compile flags|set(CMAKE_CXX_FLAGS_INIT -DTOOLCHAIN_LAYER_INIT=1)|set(CMAKE_CXX_FLAGS_INIT "")|was: CMAKE_CXX_FLAGS_INIT=-DTOOLCHAIN_LAYER_INIT=1
link flags|set(CMAKE_EXE_LINKER_FLAGS_INIT -static-libstdc++)|set(CMAKE_EXE_LINKER_FLAGS_INIT "")|was: CMAKE_EXE_LINKER_FLAGS_INIT=-static-libstdc++
a toolchain setting|set(STACK_PROBE_TARGET_STACK_GROWS_UP OFF)|set(STACK_PROBE_TARGET_STACK_GROWS_UP ON)|now: STACK_PROBE_TARGET_STACK_GROWS_UP=ON
an option's default|set(STACK_PROBE_TARGET_COMPILER_PROBES OFF)|set(STACK_PROBE_TARGET_COMPILER_PROBES ON)|stack_probe_default_frame_flags=
EOF
while IFS='|' read -r kind before after named; do
  printf '%s\n' "$before" >"$work/layer.cmake"
  rm -rf "$work/kind"
  if ! output=$(cmake -S "$root" -B "$work/kind" -DBUILD_TESTING=OFF -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" 2>&1); then
    fail "$kind: the first configuration" "$output"
    continue
  fi
  printf '%s\n' "$after" >"$work/layer.cmake"
  output=$(cmake "$work/kind" 2>&1)
  if [ $? -eq 0 ]; then
    fail "$kind: configuring after it changed went on" "$output"
  elif ! says "$named" "$output" || ! says "fresh tree" "$output"; then
    fail "$kind: the stop does not name '$named' and a fresh tree" "$output"
  else
    ok "$kind changed: the configuration stops, naming it and a fresh tree"
  fi
done <"$work/kinds"
