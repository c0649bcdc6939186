#!/bin/sh
# docs/targets.svg shows one run of every released target: a column for each
# target that tools/targets.sh lists with a Release, whose level boxes are labelled with the
# distances of that target's sample run in docs/targets.md (for the build
# machine's own target, linux-x86-64, the README's sample), one box a line.
# The samples are held to runs by check_doc_figures.sh; the drawing, made
# from runs of its own, is held to the samples here.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
svg=$root/docs/targets.svg
failures=0

# The distances of the sample run of target $1, on one line.
sample_distances() {
  if [ "$1" = linux-x86-64 ]; then
    awk '/^## / { inside = ($0 == "## What it prints") } inside && /^```/ { fences++; next } inside && fences == 1' "$root/README.md"
  else
    awk -v heading="### $1" '/^#/ { inside = ($0 == heading) } inside && /^```/ { fences++; next } inside && fences == 1' "$root/docs/targets.md"
  fi | tr -d '\r' | sed -nE 's/^Iteration = +[0-9]+: .* (-?[0-9]+)$/\1/p' | tr '\n' ' '
}

# The columns' names, one a line, in order (every column has one).
names=$(xmllint --xpath '//*[@class="run"]/*[@class="name"]/text()' "$svg") ||
  { echo "FAIL docs/targets.svg cannot be read"; exit 1; }
for name in $(sh "$root/tools/targets.sh"); do
  # The drawing shows the released targets (tools/draw-docs.sh).
  [ "$(sh "$root/tools/targets.sh" Release "$name")" != none ] || continue
  column=$(printf '%s\n' "$names" | grep -n -x -F -- "$name" | sed -n '1s/:.*//p')
  if [ -z "$column" ]; then
    echo "FAIL docs/targets.svg has no column for $name"
    failures=$((failures + 1))
    continue
  fi
  drawn=$(xmllint --xpath "(//*[@class=\"run\"])[$column]/*[@class=\"level\"]/*[@class=\"label\"]/text()" "$svg" 2>/dev/null |
    sed -nE 's/.*: (-?[0-9]+) bytes$/\1/p' | tr '\n' ' ')
  sample=$(sample_distances "$name")
  if [ -z "$sample" ] || [ "$drawn" != "$sample" ]; then
    echo "FAIL docs/targets.svg's $name column is labelled '$drawn'; its sample run: '$sample' (sh tools/draw-docs.sh targets draws it again)"
    failures=$((failures + 1))
  fi
done

# Readable at its own size: at most 1,600 pixels wide, a legend, and no text
# running past the right edge (DejaVu Sans Mono's characters are 0.6 of the
# font's size wide; the root's font size, or the class's own in the style).
width=$(sed -nE '2s/^<svg [^>]*width="([0-9]+)".*/\1/p' "$svg")
[ "${width:-99999}" -le 1600 ] || { echo "FAIL docs/targets.svg is ${width:-an unknown number of} pixels wide, more than 1,600"; failures=$((failures + 1)); }
xmllint --xpath 'count(//*[contains(@class, "legend")])' "$svg" | grep -qv '^0$' ||
  { echo "FAIL docs/targets.svg has no legend"; failures=$((failures + 1)); }
cut_off=$(awk -v width="${width:-0}" '
  NR == 2 { match($0, /font-size="[0-9]+"/); size = substr($0, RSTART + 11, RLENGTH - 12) + 0 }
  /^text\.[a-z]+ \{ font-size: [0-9]+px/ { class_size[substr($1, 6)] = $4 + 0 }
  /^<text / {
    class = $0; sub(/.*class="/, "", class); sub(/".*/, "", class)
    x = $0; sub(/.* x="/, "", x); sub(/".*/, "", x)
    text = $0; sub(/^<text [^>]*>/, "", text); sub(/<\/text>$/, "", text); gsub(/&[a-z]+;/, "x", text)
    if (x + length(text) * 0.6 * (class in class_size ? class_size[class] : size) > width + 0.5) print text
  }' "$svg" | head -n 3)
[ -z "$cut_off" ] || { echo "FAIL docs/targets.svg cuts off: $cut_off"; failures=$((failures + 1)); }
[ "$failures" -ne 0 ] || echo "ok   docs/targets.svg: a column for each target, labelled with its sample run's distances; $width pixels wide, with a legend, nothing cut off"
[ "$failures" -eq 0 ]
