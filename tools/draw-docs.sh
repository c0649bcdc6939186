#!/bin/sh
# Draws the pictures of docs/ again, with draw/draw-stack.sh:
#
#   sh tools/draw-docs.sh readme [FILE.svg]   the README's sample run, into
#                                             docs/stack-probe-run.svg (or FILE)
#   sh tools/draw-docs.sh targets             a run of every target's Release
#                                             build, side by side, into
#                                             docs/targets.svg
#
# `targets` builds the release preset of each released target of
# cmake/targets.txt (its Release not "none"), in the list's order, in build/,
# runs each program the way its tests run it here (tools/run.sh NAME:
# qemu-user, Wine through cmake/wine-run.sh, or natively) with a fixed
# layout, so that the same builds draw the same bytes (address space
# randomisation off, for qemu and Wine too, and an environment of HOME and
# PATH alone, whose size moves the first location), keeps each run in
# build/runs/NAME.txt, and draws them
# all; where a target's run fails here, its sample run, docs/runs/NAME.txt,
# is drawn instead, and it says so. The packages each needs come from
# `bash tools/setup.sh NAME`.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
draw="sh $root/draw/draw-stack.sh"

# The README's sample run is the native target's, docs/runs/linux-x86-64.txt.
readme_sample() { cat "$root/docs/runs/linux-x86-64.txt"; }

case ${1:-} in
readme)
  readme_sample | $draw -o "${2:-$root/docs/stack-probe-run.svg}"
  ;;
targets)
  cd "$root"
  mkdir -p build/runs
  rm -f build/runs/*.txt
  set --
  for name in $(sh tools/targets.sh); do
    [ "$(sh tools/targets.sh Release "$name")" = none ] && continue
    set -- "$@" "$(sh tools/targets.sh --release-preset "$name"):$name"
  done
  runs=
  for target in "$@"; do
    preset=${target%%:*} name=${target#*:}
    echo "draw-docs: building and running $name (preset $preset; log in build/$preset.log)"
    cmake --workflow --preset "$preset" >"build/$preset.log" 2>&1 ||
      { echo "draw-docs: the build of $name failed; see build/$preset.log" >&2; exit 1; }
    { env -i HOME="$HOME" PATH=/usr/bin:/bin setarch "$(uname -m)" -R sh tools/run.sh "$name" || true; } >"build/runs/$name.txt" 2>"build/runs/$name.err"
    if ! $draw "build/runs/$name.txt" >/dev/null; then
      # A run that fails here for want of a working emulator: the last real
      # run kept in docs/runs/ stands in for it, if it has one.
      cp "docs/runs/$name.txt" "build/runs/$name.txt" 2>/dev/null || :
      [ -s "build/runs/$name.txt" ] ||
        { echo "draw-docs: $name did not run here (see build/runs/$name.err), and docs/runs/ has no sample run of it" >&2; exit 1; }
      echo "draw-docs: $name did not run here (see build/runs/$name.err); drawing its sample run, docs/runs/$name.txt, instead" >&2
    fi
    runs="$runs build/runs/$name.txt"
  done
  # shellcheck disable=SC2086 # one word per run file
  $draw -o docs/targets.svg $runs
  echo "draw-docs: drew docs/targets.svg from$runs"
  ;;
*)
  echo "usage: sh tools/draw-docs.sh readme [FILE.svg] | targets" >&2
  exit 2
  ;;
esac
