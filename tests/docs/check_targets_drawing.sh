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
# and one for docs/runs/ and four of its readability.
plan $(($(wc -l <"$work/released") + 5))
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

# Drawn at its natural size (the view box its width and height), nothing
# below the bottom edge, no text of a column running into the next one (the
# columns lie a column's pitch apart, the pitch read from the first two
# columns' names), and a word beside each mark of the legend.
pitch=$(sed -n '/^<g class="run">$/{n;s/^<text class="name" x="\([0-9.]*\)".*/\1/p}' "$svg" | head -n 2 | tr '\n' ' ' | awk '{ print $2 - $1 }')
crowded=$(awk -v pitch="${pitch:-0}" '
  function attr(name,    v) { v = $0; if (!sub(".* " name "=\"", "", v)) return ""; sub(/".*/, "", v); return v }
  NR == 2 {
    width = attr("width"); height = attr("height"); box = attr("viewBox")
    if (box != "0 0 " width " " height) print "its view box " box " is not its size " width " by " height
    match($0, /font-size="[0-9]+"/); size = substr($0, RSTART + 11, RLENGTH - 12) + 0
  }
  /^text\.[a-z]+ \{ font-size: [0-9]+px/ { class_size[substr($1, 6)] = $4 + 0 }
  /^<(rect|text|line) / {
    y = attr("y") != "" ? attr("y") : attr("y1")
    if (y + attr("height") > height + 0.5) { print "something lies below the bottom edge: " $0; exit }
  }
  legend_mark && !/ class="[^"]*legend"/ { if (!/^<text /) { print "a mark of the legend has no words beside it"; exit } legend_mark = 0 }
  / class="[^"]*legend"/ { legend_mark = 1 }
  /^<g class="run">/ { inside = 1; column_x = ""; next }
  /^<\/g>/ && inside == 1 { inside = 0 }
  /^<g / && inside { inside++ }
  /^<\/g>/ && inside > 1 { inside-- }
  inside && /^<text / {
    class = attr("class"); x = attr("x")
    text = $0; sub(/^<text [^>]*>/, "", text); sub(/<\/text>$/, "", text); gsub(/&[a-z]+;/, "x", text)
    if (class == "name" && column_x == "") column_x = x
    if (x + length(text) * 0.6 * (class in class_size ? class_size[class] : size) > column_x + pitch) { print "runs into the next column: " text; exit }
  }' "$svg" | head -n 1)
[ "${pitch:-0}" != 0 ] || crowded="its columns' pitch cannot be read"
if [ -z "$crowded" ]; then
  ok "docs/targets.svg is drawn at its natural size, within its edges and its columns, with words beside its legend's marks"
else
  not_ok "docs/targets.svg: $crowded"
fi
