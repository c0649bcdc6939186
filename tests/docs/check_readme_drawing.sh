#!/bin/sh
# The README shows the drawing of its own sample run: the sample drawn again
# must give docs/stack-probe-run.svg byte for byte, and the README must show it.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
drawn=$(mktemp "${TMPDIR:-/tmp}/readme-drawing.XXXXXX")
trap 'rm -f "$drawn"' EXIT
sh "$root/tools/draw-docs.sh" readme "$drawn" || { echo "FAIL: the README's sample could not be drawn"; exit 1; }
if ! cmp -s "$drawn" "$root/docs/stack-probe-run.svg"; then
  echo "FAIL: docs/stack-probe-run.svg is not the drawing of the README's sample run;"
  echo "      draw it again with: sh tools/draw-docs.sh readme"
  diff "$root/docs/stack-probe-run.svg" "$drawn" | head -n 10
  exit 1
fi
grep -q '](docs/stack-probe-run.svg)' "$root/README.md" || { echo "FAIL: the README does not show docs/stack-probe-run.svg"; exit 1; }
echo "ok   docs/stack-probe-run.svg is the README's sample run drawn"
