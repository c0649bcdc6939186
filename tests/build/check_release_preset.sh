#!/usr/bin/env bash
# Holds the `release` preset to what the Quick start's first line needs of
# it: it configures and builds on a machine with only the build group's
# packages. GoogleTest, which that group does not hold, is hidden from the
# configuration: neither an installed build nor its sources are found.
# Built on the target the README's sample run comes from, the probe it
# builds must print the figures the docs give for that target and its
# compiler (tests/docs/check_doc_figures.sh), or, by a compiler the docs
# have no figures of, hold the behaviour and print its own.
#
#   bash tests/build/check_release_preset.sh
set -uo pipefail
# shellcheck source=../lib/harness.sh
. "$(dirname "$0")/../lib/harness.sh"
# Two results on the README's target's own architecture (the build and its
# figures); elsewhere (an i386 build daemon's root) the build alone, the
# figures being another target's.
native=$(cd "$root" && sh tools/targets.sh --where Toolchain native)
plan 1
[ "$(cd "$root" && sh tools/targets.sh Debian-Arch "$native")" != "$(dpkg --print-architecture 2>/dev/null)" ] || plan 1
cd "$root" || exit 1
# The Quick start's build, as a user's shell runs it: without the flags a
# package build puts in the environment (CXXFLAGS, LDFLAGS), which the
# docs' figures are not made with.
output=$(env -u CXXFLAGS -u CPPFLAGS -u LDFLAGS cmake --preset release -B "$work/tree" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DSTACK_PROBE_GOOGLETEST_SOURCE="$work/no-googletest" 2>&1 &&
  cmake --build "$work/tree" -j2 2>&1)
status=$?
if [ "$status" -ne 0 ] || [ ! -x "$work/tree/stack-probe" ]; then
  not_ok "the release preset without GoogleTest: status $status, output:"
  sed 's/^/    /' <<<"$output" | tail -n 15
  exit 1
fi
ok "the release preset builds the probe without GoogleTest"
if [ "$(sh tools/targets.sh Debian-Arch "$native")" = "$(dpkg --print-architecture 2>/dev/null)" ]; then
  check "its probe prints the docs' figures for $native and its compiler" \
    sh tests/docs/check_doc_figures.sh --manual "$work/tree/stack-probe.1" "$native" "$work/tree/stack-probe"
else
  echo "# not held: its probe, not a build on $native, to the docs' figures, which are $native's"
fi
