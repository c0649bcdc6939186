#!/bin/sh
# Checks tools/draw-stack.sh:
#
#   check_drawing.sh real PROGRAM [EMULATOR...]   a drawing of a real run of
#                                                 PROGRAM (run through the
#                                                 emulator's words, if any)
#   check_drawing.sh tool                         a stack that grows upward,
#                                                 runs side by side, and the
#                                                 inputs it must refuse
#
# A drawing passes when xmllint finds it well-formed, rsvg-convert renders it,
# it holds one box per level line, each box's labels are its line's level,
# distance and Bottom, and each box lies at its distance from the first
# location and is one step high, to scale, within a pixel.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tests/support/need_tool.sh"
need_tool xmllint libxml2-utils
need_tool rsvg-convert librsvg2-bin
draw="sh $root/tools/draw-stack.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/check-drawing.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}

# values SVG XPATH: the values the path selects, one a line.
values() {
  xmllint --xpath "$2" "$1" 2>/dev/null | sed -E 's/^ [a-z0-9]+="(.*)"$/\1/'
}

# check_svg NAME RUN SVG [COLUMN]: the drawing of RUN in column COLUMN of SVG.
check_svg() {
  name=$1 run=$2 svg=$3 column=${4:-1}
  xmllint --noout "$svg" || { fail "$name: not well-formed"; return; }
  rsvg-convert -o "$work/drawing.png" "$svg" && [ -s "$work/drawing.png" ] ||
    { fail "$name: rsvg-convert could not render it"; return; }
  tr -d '\r' <"$run" | grep '^Iteration' >"$work/lines"
  c="(//*[@class=\"run\"])[$column]"
  boxes=$(xmllint --xpath "count($c/*[@class=\"level\"])" "$svg")
  [ "$boxes" -eq "$(wc -l <"$work/lines")" ] ||
    { fail "$name: $boxes boxes for $(wc -l <"$work/lines") level lines"; return; }
  values "$svg" "$c/*[@class=\"level\"]/*[@class=\"frame\"]/@y" >"$work/y"
  values "$svg" "$c/*[@class=\"level\"]/*[@class=\"frame\"]/@height" >"$work/height"
  values "$svg" "$c/*[@class=\"level\"]/*[@class=\"label\"]/text()" >"$work/label"
  values "$svg" "$c/*[@class=\"level\"]/*[@class=\"bottom\"]/text()" >"$work/bottom"
  first_y=$(values "$svg" "$c/*[local-name()=\"line\"][@class=\"first\"]/@y1")
  limit_y=$(values "$svg" "//*[local-name()=\"line\"][@class=\"limit\"]/@y1")
  paste -d '|' "$work/lines" "$work/y" "$work/height" "$work/label" "$work/bottom" >"$work/boxes"
  problems=$(awk -F '|' -v first_y="$first_y" -v limit_y="$limit_y" '
    function abs(x) { return x < 0 ? -x : x }
    {
      split($1, word, " +")  # Iteration = N:  Stack Top/Bottom/Bytes: TOP  BOTTOM  BYTES
      level[NR] = word[3] + 0; bottom[NR] = word[7]; bytes[NR] = word[8] + 0
      y[NR] = $2; height[NR] = $3; label[NR] = $4; bottom_label[NR] = $5
    }
    END {
      scale = (limit_y - first_y) / 1048576
      if (scale <= 0) { print "the limit line is not below the first location"; exit }
      for (i = 1; i <= NR; i++) {
        step = i < NR ? abs(bytes[i + 1]) - abs(bytes[i]) : abs(bytes[i]) - abs(bytes[i - 1])
        near = bytes[i] > 0 ? y[i] : y[i] + height[i]  # the edge at Bottom
        if (label[i] != "level " level[i] ": " bytes[i] " bytes")
          printf "level %d is labelled \"%s\"; ", level[i], label[i]
        if (bottom_label[i] != "Bottom " bottom[i])
          printf "level %d shows \"%s\", not Bottom %s; ", level[i], bottom_label[i], bottom[i]
        if (abs(near - (first_y + abs(bytes[i]) * scale)) > 1)
          printf "level %d lies at %s, not %.1f; ", level[i], near, first_y + abs(bytes[i]) * scale
        if (abs(height[i] - step * scale) > 1)
          printf "level %d is %s high, not %.1f; ", level[i], height[i], step * scale
      }
    }' "$work/boxes")
  [ -z "$problems" ] || { fail "$name: $problems"; return; }
  echo "ok   $name ($boxes boxes)"
}

case ${1:-} in
real)
  shift
  program=$1
  shift
  "$@" "$program" >"$work/run.txt" 2>/dev/null
  $draw <"$work/run.txt" >"$work/run.svg" || fail "a real run: draw-stack.sh failed on it"
  check_svg "a real run" "$work/run.txt" "$work/run.svg"
  ;;
tool)
  fixtures=$root/tests/drawing
  $draw "$fixtures/upward-32bit.txt" >"$work/up.svg" || fail "a stack that grows upward: draw-stack.sh failed"
  check_svg "a stack that grows upward, 8 digits" "$fixtures/upward-32bit.txt" "$work/up.svg"
  $draw -o "$work/sides.svg" "$fixtures/upward-32bit.txt" "$fixtures/downward-64bit.txt" ||
    fail "side by side: draw-stack.sh failed"
  check_svg "side by side: the first column" "$fixtures/upward-32bit.txt" "$work/sides.svg" 1
  check_svg "side by side: the second column, 16 digits" "$fixtures/downward-64bit.txt" "$work/sides.svg" 2
  names=$(values "$work/sides.svg" '//*[@class="run"]/*[@class="name"]/text()' | tr '\n' ' ')
  [ "$names" = "upward-32bit downward-64bit " ] || fail "side by side: the columns are labelled '$names'"

  # Inputs it must refuse: NAME|INPUT (\n for a new line)|LINE|WHAT THE MESSAGE SAYS IS EXPECTED
  joined() { awk '{ printf "%s\\n", $0 }'; }  # lines as one, each ending in \n
  good=$(head -n 3 "$fixtures/downward-64bit.txt" | joined)
  line1=$(sed -n 2p "$fixtures/downward-64bit.txt")
  other=$(sed -n 1,2p "$fixtures/upward-32bit.txt" | joined)
  while IFS='|' read -r case input at expected; do
    [ -n "$case" ] || continue
    printf '%b' "$input" >"$work/input.txt"
    echo "a drawing that was there" >"$work/kept.svg"
    message=$($draw -o "$work/kept.svg" "$work/input.txt" 2>&1 >/dev/null)
    status=$?
    problems=
    [ "$status" -ne 0 ] || problems="$problems status 0;"
    [ "$(printf '%s\n' "$message" | wc -l)" -eq 1 ] || problems="$problems not one line;"
    case $message in
    *", line $at: expected $expected"*) ;;
    *) problems="$problems no 'line $at: expected $expected';" ;;
    esac
    [ "$(cat "$work/kept.svg")" = "a drawing that was there" ] || problems="$problems the old drawing was replaced;"
    [ "$(ls "$work" | grep -c '^kept[.]svg')" -eq 1 ] || problems="$problems a scratch file was left;"
    if [ -n "$problems" ]; then fail "refuses $case:$problems (said: $message)"; else echo "ok   refuses $case"; fi
  done <<EOF
no input||1|the start line
a run cut short, no level line|$(sed -n 1p "$fixtures/downward-64bit.txt")\n|2|a level line
a line that is not the probe's|${good}Segmentation fault\n|4|a level line
a level number of the wrong width|${good}$(echo "$line1" | sed 's/=   0:/= 0:/')\n|4|a level line
a distance that is not Top minus Bottom|${good}$(echo "$line1" | sed 's/-\{0,1\}[0-9]*$/1/' | sed 's/=   0/=   2/')\n|4|Bytes
two runs, one after the other|${good}${other}|4|level 2's line
two runs, line by line|${good}$(sed -n 2p "$fixtures/upward-32bit.txt" | sed 's/=   0/=   2/')\n|4|Top
levels out of order|${good}$(sed -n 3p "$fixtures/downward-64bit.txt")\n|4|level 2
EOF
  # Nothing on standard input: a message, and nothing on standard output.
  drawn=$($draw </dev/null 2>"$work/message") && fail "refuses no input on standard input: status 0"
  case $drawn:$(cat "$work/message") in
  ":draw-stack: standard input, line 1: expected the start line"*) echo "ok   refuses no input on standard input" ;;
  *) fail "refuses no input on standard input: wrote '$drawn', said '$(cat "$work/message")'" ;;
  esac
  # An empty run among several names its file.
  : >"$work/empty.txt"
  message=$($draw "$fixtures/upward-32bit.txt" "$work/empty.txt" 2>&1 >/dev/null)
  case $message in
  *"empty.txt, line 1: expected the start line"*) echo "ok   refuses an empty run among several" ;;
  *) fail "refuses an empty run among several: said '$message'" ;;
  esac
  ;;
*)
  echo "usage: check_drawing.sh real PROGRAM [EMULATOR...] | tool" >&2
  exit 2
  ;;
esac
[ "$failures" -eq 0 ]
