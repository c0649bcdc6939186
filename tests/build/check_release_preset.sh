#!/usr/bin/env bash
# Holds the `release` preset to what the Quick start's first line needs of
# it: it configures and builds on a machine with only the build group's
# packages. GoogleTest, which that group does not hold, is hidden from the
# configuration: neither an installed build nor its sources are found.
# Built by gcc on the target the README's sample run comes from, the probe
# it builds must print the figures the docs give for that target.
#
#   bash tests/build/check_release_preset.sh
set -uo pipefail
# shellcheck source=../lib/harness.sh
. "$(dirname "$0")/../lib/harness.sh"
plan 2
cd "$root" || exit 1
output=$(cmake --preset release -B "$work/tree" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DSTACK_PROBE_GOOGLETEST_SOURCE="$work/no-googletest" 2>&1 &&
  cmake --build "$work/tree" -j2 2>&1)
status=$?
if [ "$status" -ne 0 ] || [ ! -x "$work/tree/stack-probe" ]; then
  not_ok "the release preset without GoogleTest: status $status, output:"
  sed 's/^/    /' <<<"$output" | tail -n 15
  exit 1
fi
ok "the release preset builds the probe without GoogleTest"
native=$(sh tools/targets.sh --where Toolchain native)
if [ "$(sh tools/targets.sh Debian-Arch "$native")" = "$(dpkg --print-architecture 2>/dev/null)" ] &&
  grep -qs 'CMAKE_CXX_COMPILER_ID "GNU"' "$work"/tree/CMakeFiles/*/CMakeCXXCompiler.cmake; then
  check "its probe prints the docs' figures for $native" \
    sh tests/docs/check_doc_figures.sh --manual "$work/tree/stack-probe.1" "$native" "$work/tree/stack-probe"
else
  skip_case "its probe, not a gcc build on $native, is not held to the docs' figures, which are $native's"
fi
