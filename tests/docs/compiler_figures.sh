#!/bin/bash
# Prints the figures of this machine's compilers, held to the docs by
# tests/docs/check_doc_figures.sh (a compiler the docs have no row for is held
# to the behaviour and its figures printed as not documented):
# - for a native configuration PRESET with the Release flags (gcc-O2 or
#   clang-O2, the default), it builds the preset's tests and runs the ones
#   that read the figures, figures_in_the_docs among them;
# - for a cross target NAME of cmake/targets.txt, it builds and runs the
#   target's release build as the tests run it (tools/run.sh NAME) and
#   holds that run, with the frame its compiler stated.
#
#   bash tests/docs/compiler_figures.sh [PRESET | NAME]...
#
# docs/targets.md's "Figures" runs it in a bare Debian root of each
# release, after installing what these builds need there.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root" || exit 1
[ "$#" -gt 0 ] || set -- gcc-O2 clang-O2
mkdir -p build
status=0
for name in "$@"; do
  echo "== $name"
  toolchain=$(sh tools/targets.sh Toolchain "$name" 2>/dev/null)
  if [ -n "$toolchain" ] && [ "$toolchain" != native ]; then
    # The run ends in the fault; the figures are read from a run of its own below.
    sh -c 'sh tools/run.sh "$1" >/dev/null 2>"$2"; exit 0' _ "$name" "build/$name-figures.log"
    if [ ! -f "build/$name-release/run-command.txt" ]; then
      cat "build/$name-figures.log"
      status=1
      continue
    fi
    touched=$(sed -nE 's/^STACK_PROBE_TOUCH_PAGES:BOOL=//p' "build/$name-release/CMakeCache.txt")
    echo "frames touched by: $([ "$touched" = ON ] && echo the probe || echo the compiler)"
    mapfile -t words <"build/$name-release/run-command.txt"
    stated=$(find "build/$name-release/probe" -name 'descend.cpp*.su' | head -n 1)
    sh tests/docs/check_doc_figures.sh ${stated:+--stated "$stated"} "$name" "${words[@]}" || status=1
    continue
  fi
  if ! { cmake --preset "$name" && cmake --build "build/$name" -j"${JOBS:-4}"; } >"build/$name-figures.log" 2>&1; then
    tail -n 20 "build/$name-figures.log"
    echo "compiler-figures: the build of $name failed (build/$name-figures.log)"
    status=1
    continue
  fi
  compiler=$(sed -nE 's/^CMAKE_CXX_COMPILER:[A-Z]+=//p' "build/$name/CMakeCache.txt")
  "$compiler" --version | head -n 1
  tested=0
  ctest --test-dir "build/$name" -V -R '^(figures_in_the_docs|ProbeFrame\.)' \
    >"build/$name-figures-tests.log" 2>&1 || tested=1
  grep -E '^[0-9]+: (# the run|# not held|ok [0-9]+ - |not ok)|tests passed|\*\*\*Failed' "build/$name-figures-tests.log"
  [ "$tested" -eq 0 ] || status=1
done
exit "$status"
