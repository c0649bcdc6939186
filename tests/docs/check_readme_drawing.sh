#!/bin/sh
# The README shows the drawing of its own sample run: the sample drawn again
# must give docs/stack-probe-run.svg byte for byte, and the README must show it.
set -u
# shellcheck source=../lib/harness.sh
. "$(dirname "$0")/../lib/harness.sh"
plan 3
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
# The README's words for the drawing give the drawing's own figures: how
# many times larger the deepest frames are drawn, and the bytes in red.
svg=$root/docs/stack-probe-run.svg
times=$(sed -n 's/.*>the deepest frames, \([0-9]*\) times larger:<.*/\1/p' "$svg" | head -n 1)
word=$(echo "zero one two three four five six seven eight nine ten eleven twelve" | cut -d ' ' -f $((${times:-0} + 1)))
past=$(sed -n 's/.*>\([0-9,]*\) bytes past the limit line<.*/\1/p' "$svg" | head -n 1)
readme=$(tr -s ' \n' ' ' <"$root/README.md")
case $readme in
*"frames ${word:-?} times larger, with the ${past:-?} bytes of the"*)
  ok "the README's words for its drawing: the deepest frames $word times larger, $past bytes past the line" ;;
*) not_ok "the README does not describe its drawing's deepest frames as drawn ${word:-?} times larger, with ${past:-?} bytes in red" ;;
esac
