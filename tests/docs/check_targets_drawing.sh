#!/bin/sh
# docs/targets.svg shows one run of every released target: a column for each
# target that tools/targets.sh lists with a Release, whose level boxes are labelled with the
# distances of that target's sample run, docs/runs/NAME.txt, one box a line.
# The samples are held to runs by check_doc_figures.sh; the drawing, made
# from runs of its own, is held to the samples here.
set -u
# shellcheck source=../lib/harness.sh
. "$(dirname "$0")/../lib/harness.sh"
need xmllint libxml2-utils
svg=$root/docs/targets.svg

# The distances of the sample run of target $1, on one line.
sample_distances() {
  awk -v fields=1 -f "$root/draw/probe_lines.awk" "$root/docs/runs/$1.txt" 2>/dev/null |
    awk '$1 == "level" { printf "%s ", $5 }'
}

# The columns' names, one a line, in order (every column has one).
names=$(xmllint --xpath '//*[@class="run"]/*[@class="name"]/text()' "$svg") ||
  { not_ok "docs/targets.svg cannot be read"; exit 1; }
# The drawing shows the released targets (tools/draw-docs.sh), one result each.
for name in $(sh "$root/tools/targets.sh"); do
  [ "$(sh "$root/tools/targets.sh" Release "$name")" = none ] || echo "$name"
done >"$work/released"
# and one for docs/runs/ and three of its readability.
plan $(($(wc -l <"$work/released") + 4))
# docs/runs/ holds the runs of these targets, and no other.
(cd "$root/docs/runs" && ls ./*.txt) | sed 's|^\./||; s|\.txt$||' | sort >"$work/files"
if sort "$work/released" | cmp -s - "$work/files"; then
  ok "docs/runs/ holds a sample run of each released target, and no other"
else
  not_ok "docs/runs/ and the released targets differ: $(sort "$work/released" | diff - "$work/files" | grep '^[<>]' | tr '\n' ' ')"
fi
for name in $(cat "$work/released"); do
  column=$(printf '%s\n' "$names" | grep -n -x -F -- "$name" | sed -n '1s/:.*//p')
  if [ -z "$column" ]; then
    not_ok "docs/targets.svg has no column for $name"
    continue
  fi
  drawn=$(xmllint --xpath "(//*[@class=\"run\"])[$column]/*[@class=\"level\"]/*[@class=\"label\"]/text()" "$svg" 2>/dev/null |
    sed -nE 's/.*: (-?[0-9]+) bytes$/\1/p' | tr '\n' ' ')
  sample=$(sample_distances "$name")
  if [ -z "$sample" ] || [ "$drawn" != "$sample" ]; then
    not_ok "docs/targets.svg's $name column is labelled '$drawn'; its sample run: '$sample' (sh tools/draw-docs.sh targets draws it again)"
  else
    ok "docs/targets.svg's $name column is labelled with its sample run's distances"
  fi
done

# Readable at its own size: at most 1,600 pixels wide, a legend, and no text
# running past the right edge (DejaVu Sans Mono's characters are 0.6 of the
# font's size wide; the root's font size, or the class's own in the style).
width=$(sed -nE '2s/^<svg [^>]*width="([0-9]+)".*/\1/p' "$svg")
if [ "${width:-99999}" -le 1600 ]; then
  ok "docs/targets.svg is $width pixels wide, at most 1,600"
else
  not_ok "docs/targets.svg is ${width:-an unknown number of} pixels wide, more than 1,600"
fi
if xmllint --xpath 'count(//*[contains(@class, "legend")])' "$svg" | grep -qv '^0$'; then
  ok "docs/targets.svg has a legend"
else
  not_ok "docs/targets.svg has no legend"
fi
cut_off=$(awk -v width="${width:-0}" '
  NR == 2 { match($0, /font-size="[0-9]+"/); size = substr($0, RSTART + 11, RLENGTH - 12) + 0 }
  /^text\.[a-z]+ \{ font-size: [0-9]+px/ { class_size[substr($1, 6)] = $4 + 0 }
  /^<text / {
    class = $0; sub(/.*class="/, "", class); sub(/".*/, "", class)
    x = $0; sub(/.* x="/, "", x); sub(/".*/, "", x)
    text = $0; sub(/^<text [^>]*>/, "", text); sub(/<\/text>$/, "", text); gsub(/&[a-z]+;/, "x", text)
    if (x + length(text) * 0.6 * (class in class_size ? class_size[class] : size) > width + 0.5) print text
  }' "$svg" | head -n 3)
if [ -z "$cut_off" ]; then ok "docs/targets.svg cuts no text off"; else not_ok "docs/targets.svg cuts off: $cut_off"; fi
