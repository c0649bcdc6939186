#!/bin/sh
# The README shows the drawing of its own sample run: the sample drawn again
# must give docs/stack-probe-run.svg byte for byte, and the README must show it.
set -u
# shellcheck source=../lib/harness.sh
. "$(dirname "$0")/../lib/harness.sh"
plan 2
drawn=$work/drawn.svg
sh "$root/tools/draw-docs.sh" readme "$drawn" || { not_ok "the README's sample could not be drawn"; exit 1; }
if cmp -s "$drawn" "$root/docs/stack-probe-run.svg"; then
  ok "docs/stack-probe-run.svg is the README's sample run drawn"
else
  not_ok "docs/stack-probe-run.svg is not the drawing of the README's sample run; draw it again with: sh tools/draw-docs.sh readme"
  diff "$root/docs/stack-probe-run.svg" "$drawn" | head -n 10
fi
if grep -q '](docs/stack-probe-run.svg)' "$root/README.md"; then
  ok "the README shows docs/stack-probe-run.svg"
else
  not_ok "the README does not show docs/stack-probe-run.svg"
fi
