#!/bin/sh
# Checks draw/draw-stack.sh:
#
#   check_drawing.sh real BYTES PROGRAM [EMULATOR...]   a drawing of a real
#                                         run of PROGRAM, a build whose stack
#                                         is BYTES (run through the emulator's
#                                         words, if any), drawn without -l
#   check_drawing.sh tool                 a stack that grows downward and one
#                                         that grows upward, with -l and
#                                         without, runs side by side, --help,
#                                         and the inputs it must refuse
#
# A drawing passes when xmllint finds it well-formed, rsvg-convert renders it,
# it holds one box per level line, each box's labels are its line's level,
# distance and Bottom, and, to scale within a pixel: each box lies at its
# distance from the first location and is one step high; the box of the
# level that did not fit lies one step beyond the last level, as a level box
# would, and is one step high; and the limit line lies the stack size below
# the first location. Every expectation comes from the run's own lines and
# the stack size the run was made with: the step is the difference of two
# distances, and the scale is read from the drawing's first and last level
# boxes, not from the tool's arithmetic. Where the stack grows downward
# (positive distances) a box's upper edge lies above Bottom by what the call
# adds, the step less the never-used twentieth and the two 32-byte texts;
# where it grows upward its lower edge is at Bottom, the far end of the
# never-used bytes. A drawing of one run names the levels that lie past
# the limit line.
set -u
# shellcheck source=../lib/harness.sh
. "$(dirname "$0")/../lib/harness.sh"
need xmllint libxml2-utils
need rsvg-convert librsvg2-bin
draw="sh $root/draw/draw-stack.sh"
fail() { not_ok "$@"; }

# Whether the drawing tool left a scratch file beside kept.svg.
scratch_left() {
  for file in "$work"/kept.svg?*; do
    [ ! -e "$file" ] || return 0
  done
  return 1
}

# values SVG XPATH: the values the path selects, one a line.
values() {
  xmllint --xpath "$2" "$1" 2>/dev/null | sed -E 's/^ [a-z0-9]+="(.*)"$/\1/'
}

# A number as the drawings write it, grouped in threes by commas.
grouped() { echo "$1" | sed -e ':a' -e 's/\([0-9]\)\([0-9]\{3\}\)\($\|,\)/\1,\2\3/' -e 'ta'; }

# The stack size as a drawing names it: in MiB or KiB where whole, else in bytes.
size_words() {
  if [ $(($1 % 1048576)) -eq 0 ]; then echo "$(($1 / 1048576)) MiB"
  elif [ $(($1 % 1024)) -eq 0 ]; then echo "$(($1 / 1024)) KiB"
  else echo "$1 bytes"; fi
}

# check_svg NAME RUN SVG STACK_BYTES [COLUMN [ABOVE]]: the drawing of RUN, a
# run of a stack of STACK_BYTES, in column COLUMN of SVG; drawn with the
# stack's top ABOVE bytes beyond the first location (-t), the box of what
# lies between them, and the limit line the stack size from the top.
check_svg() {
  name=$1 run=$2 svg=$3 stack=$4 column=${5:-1} above=${6:-0}
  xmllint --noout "$svg" || { fail "$name: not well-formed"; return; }
  rsvg-convert -o "$work/drawing.png" "$svg" && [ -s "$work/drawing.png" ] ||
    { fail "$name: rsvg-convert could not render it"; return; }
  awk -v fields=1 -f "$root/draw/probe_lines.awk" "$run" | awk '$1 == "level"' >"$work/lines"
  c="(//*[@class=\"run\"])[$column]"
  boxes=$(xmllint --xpath "count($c/*[@class=\"level\"])" "$svg")
  [ "$boxes" -eq "$(wc -l <"$work/lines")" ] ||
    { fail "$name: $boxes boxes for $(wc -l <"$work/lines") level lines"; return; }
  values "$svg" "$c/*[@class=\"level\"]/*[@class=\"frame\"]/@y" >"$work/y"
  values "$svg" "$c/*[@class=\"level\"]/*[@class=\"frame\"]/@height" >"$work/height"
  values "$svg" "$c/*[@class=\"level\"]/*[@class=\"label\"]/text()" >"$work/label"
  values "$svg" "$c/*[@class=\"level\"]/*[@class=\"bottom\"]/text()" >"$work/bottom"
  unfit="$(values "$svg" "$c/*[@class=\"unfit\"]/*[@class=\"unfit\"]/@y")|$(values "$svg" "$c/*[@class=\"unfit\"]/*[@class=\"unfit\"]/@height")"
  past="$(values "$svg" "$c/*[@class=\"unfit\"]/*[@class=\"past\"]/@y")|$(values "$svg" "$c/*[@class=\"unfit\"]/*[@class=\"past\"]/@height")"
  top_box="$(values "$svg" "$c/*[@class=\"above\"]/*[@class=\"above\"]/@y")|$(values "$svg" "$c/*[@class=\"above\"]/*[@class=\"above\"]/@height")"
  first_y=$(values "$svg" "$c/*[local-name()=\"line\"][@class=\"first\"]/@y1")
  limit_y=$(values "$svg" "//*[local-name()=\"line\"][@class=\"limit\"]/@y1")
  paste -d '|' "$work/lines" "$work/y" "$work/height" "$work/label" "$work/bottom" >"$work/boxes"
  problems=$(awk -F '|' -v first_y="$first_y" -v limit_y="$limit_y" -v stack="$stack" -v unfit="$unfit" -v above="$above" -v top_box="$top_box" -v past="$past" '
    function abs(x) { return x < 0 ? -x : x }
    # The edge at Bottom of a box at Y, HEIGHT high, for a distance BYTES.
    function near(bytes, y, height) { return bytes > 0 ? y : y + height }
    function check(what, bytes, y, height, step) {
      if (abs(near(bytes, y, height) - (first_y + (abs(bytes) - call) * scale)) > 1)
        printf "%s lies at %s, not %.1f; ", what, near(bytes, y, height), first_y + (abs(bytes) - call) * scale
      if (abs(height - step * scale) > 1)
        printf "%s is %s high, not %.1f; ", what, height, step * scale
    }
    {
      split($1, word, " ")  # level N TOP BOTTOM BYTES, from the reader of the lines
      level[NR] = word[2] + 0; bottom[NR] = word[4]; bytes[NR] = word[5] + 0
      y[NR] = $2; height[NR] = $3; label[NR] = $4; bottom_label[NR] = $5
    }
    END {
      if (NR < 2) { print "a run of fewer than two levels cannot be checked here"; exit }
      # Pixels per byte, from the first and the last level boxes.
      scale = (near(bytes[NR], y[NR], height[NR]) - near(bytes[1], y[1], height[1])) / (abs(bytes[NR]) - abs(bytes[1]))
      if (scale <= 0) { print "the deepest level is not drawn below level 0"; exit }
      # Where the stack grows downward a frame begins above Bottom by what the
      # call adds (the step less the twentieth and the two 32-byte texts, as
      # far as the distance of level 0 leaves room); upward it ends at Bottom.
      call = 0
      if (bytes[1] > 0) {
        call = bytes[2] - bytes[1] - int(stack / 20) - 64
        if (call > bytes[1]) call = bytes[1]
        if (call < 0) call = 0
      }
      for (i = 1; i <= NR; i++) {
        step = i < NR ? abs(bytes[i + 1]) - abs(bytes[i]) : abs(bytes[i]) - abs(bytes[i - 1])
        if (label[i] != "level " level[i] ": " bytes[i] " bytes")
          printf "level %d is labelled \"%s\"; ", level[i], label[i]
        if (bottom_label[i] != "Bottom " bottom[i])
          printf "level %d shows \"%s\", not Bottom %s; ", level[i], bottom_label[i], bottom[i]
        check("level " level[i], bytes[i], y[i], height[i], step)
      }
      # The level that did not fit: one step beyond the last, the same way.
      split(unfit, box, "|")
      if (box[1] == "" || box[2] == "") print "no box for the level that did not fit; "
      else check("the box of level " NR " (did not fit)", bytes[NR] + (bytes[NR] - bytes[NR - 1]), box[1], box[2], step)
      if (abs(limit_y - (first_y + (stack - above) * scale)) > 1)
        printf "the limit line lies at %s, not %.1f (%d bytes below the first location); ", limit_y, first_y + (stack - above) * scale, stack - above
      # The part of that box past the limit line, marked: from the line, or
      # the top of the box where all of it lies past, to the far end.
      split(unfit, box, "|")
      split(past, part, "|")
      if (box[1] + box[2] > limit_y + 1) {
        from = box[1] > limit_y ? box[1] : limit_y
        if (part[1] == "" || abs(part[1] - from) > 1 || abs(part[1] + part[2] - (box[1] + box[2])) > 1)
          printf "the part past the limit line is marked at %s, %s high, not from %.1f to %.1f; ", part[1], part[2], from, box[1] + box[2]
      } else if (part[1] != "") print "a part past the limit line marked, where the box does not cross it; "
      # What lies between the first location and the top of the stack, drawn above it.
      split(top_box, box, "|")
      if (above == 0 && box[1] != "") print "a box above the first location, with no -t; "
      if (above > 0 && (box[1] == "" || abs(box[1] - (first_y - above * scale)) > 1 || abs(box[2] - above * scale) > 1))
        printf "the box above the first location is at %s, %s high, not at %.1f, %.1f high; ", box[1], box[2], first_y - above * scale, above * scale
    }' "$work/boxes")
  # The words at the limit line: where -t gave the top, the limit counts from
  # it; else the line lies the stack size from the first location, and the
  # distance to the top is unknown. Nothing says the stack is full.
  words=$(values "$svg" "//*[local-name()=\"text\"]/text()" | tr '\n' ' ')
  if [ "$above" -gt 0 ]; then
    case $words in *"from the stack's top"*) ;; *) problems="$problems the limit is not said to count from the stack's top;" ;; esac
    case $words in *"$(size_words "$stack") below the first location"* | *"$(size_words "$stack") above the first location"*)
      problems="$problems the limit line is said to lie $(size_words "$stack") from the first location, where the top was given;" ;;
    esac
  else
    case $words in *"$(size_words "$stack") below the first location"* | *"$(size_words "$stack") above the first location"*) ;;
    *) problems="$problems the limit line is not said to lie $(size_words "$stack") from the first location;" ;;
    esac
    case $words in *"unknown here"*) ;; *) problems="$problems the distance to the stack's top is not said to be unknown;" ;; esac
  fi
  case $words in *"all the stack holds"*) problems="$problems it says the stack is full;" ;; esac
  # With the top given, the notes' bytes past the limit and room left, from
  # the run's lines: the frame that did not fit ends a step beyond the
  # deepest level's, which ends at Bottom where the stack grows upward, and
  # the never-used twentieth and the two texts of 32 bytes beyond it where it
  # grows downward; the limit lies the stack size from the top.
  if [ "$above" -gt 0 ]; then
    notes=$(sed -E 's/.* (-?[0-9]+)$/\1/' "$work/lines" | tail -n 2 | awk -v stack="$stack" -v above="$above" '
      { up = $1 < 0; d[NR] = up ? -$1 : $1 }
      END {
        end_last = up ? d[2] : d[2] + int(stack / 20) + 64
        cut = stack - above
        if (end_last + d[2] - d[1] > cut) print end_last + d[2] - d[1] - cut, cut - end_last
      }')
    past=${notes% *} room=${notes#* }
    if [ -n "$notes" ]; then
      case $words in *"the limit by $(grouped "$past") bytes (red)"*) ;; *) problems="$problems the notes do not say the limit is passed by $(grouped "$past") bytes;" ;; esac
      case $words in *"$(grouped "$past") bytes past the limit line"*) ;; *) problems="$problems the detail does not name $(grouped "$past") bytes past the limit line;" ;; esac
      [ "$room" -lt 0 ] || case $words in *"$(grouped "$room") bytes lie within the limit"*) ;; *) problems="$problems the notes do not leave $(grouped "$room") bytes within the limit;" ;; esac
    fi
  fi
  # A drawing of one run names the levels whose frames lie past the limit
  # line (a small stack: they printed, since the kernel had mapped that part
  # already), from the first whose frame ends past it to the deepest; and
  # names none where every frame that printed lies within it.
  if [ "$(xmllint --xpath 'count(//*[@class="run"])' "$svg")" -eq 1 ]; then
    first_past=$(sed -E 's/.* (-?[0-9]+)$/\1/' "$work/lines" | awk -v stack="$stack" -v above="$above" '
      { up = $1 < 0; end_k = up ? -$1 : $1 + int(stack / 20) + 64 }
      end_k > stack - above { print NR - 1; exit }')
    if [ -n "$first_past" ]; then
      case $words in *"levels $first_past to $((boxes - 1)) lie past the limit line"*) ;;
      *) problems="$problems the levels $first_past to $((boxes - 1)) are not named as lying past the limit line;" ;; esac
    else
      case $words in *"lie past the limit line and printed"*) problems="$problems levels are named as lying past the limit line, and none does;" ;; esac
    fi
  fi
  [ -z "$problems" ] || { fail "$name: $problems"; return; }
  ok "$name ($boxes boxes)"
}

case ${1:-} in
real)
  plan 1
  shift
  stack=$1 program=$2
  shift 2
  "$@" "$program" >"$work/run.txt" 2>/dev/null
  $draw <"$work/run.txt" >"$work/run.svg" || fail "a real run: draw-stack.sh failed on it"
  check_svg "a real run, its stack size worked out" "$work/run.txt" "$work/run.svg" "$stack"
  ;;
tool)
  # Eight drawings of one run, two columns side by side and their labels,
  # --help, eighteen refused stack sizes, options and runs, one run of one
  # level, a top a byte within the stack, eleven refused inputs, and two
  # inputs with nothing in them.
  plan 45
  # The fixtures are runs of builds whose stack is 1 MiB, but for
  # downward-64bit-2mib.txt, a run of an x86-64 build of a 2 MiB stack
  # (-DSTACK_PROBE_RESERVATION=2097152), and downward-64bit-64kib.txt, of a
  # 64 KiB stack (-DSTACK_PROBE_RESERVATION=65536), whose levels 19 to 36
  # printed past the limit line. 1040400 bytes is a
  # stack size the runs allow too (its twentieth, 52020, with the texts and
  # less than 512 bytes for the call, makes their steps): drawn with it, the
  # limit line must move by 8176 bytes' worth, about 6 pixels.
  fixtures=$root/tests/tools/drawing
  # With -t, the bytes between the first location and the top, worked out
  # by hand: 0xFFFFFFFFFFFF3000 - 0xFFFFFFFFFFFEE8D0 = 0x4730 = 18224 and
  # 0xF9000540 - 0xF8FFB000 = 0x5540 = 21824 (the upward stack's top lies
  # below its first location).
  while IFS='|' read -r case options run stack above; do
    # shellcheck disable=SC2086 # no option, or options with their values
    $draw $options "$fixtures/$run" >"$work/one.svg" || { fail "$case: draw-stack.sh failed"; continue; }
    check_svg "$case" "$fixtures/$run" "$work/one.svg" "$stack" 1 "$above"
  done <<'EOF2'
a stack that grows downward, 16 digits, its size worked out||downward-64bit.txt|1048576|0
a stack that grows upward, 8 digits, its size worked out||upward-32bit.txt|1048576|0
a stack of 2 MiB, its size worked out||downward-64bit-2mib.txt|2097152|0
a stack of 64 KiB, levels past the limit line||downward-64bit-64kib.txt|65536|0
a stack that grows downward, -l 1040400|-l 1040400|downward-64bit.txt|1040400|0
a stack that grows upward, -l 1040400|-l 1040400|upward-32bit.txt|1040400|0
a stack that grows downward, its top given|-t FFFF,FFFF,FFFF,3000|downward-64bit.txt|1048576|18224
a stack that grows upward, its top given, -l 1040400|-l 1040400 -t 0xf8ffb000|upward-32bit.txt|1040400|21824
EOF2
  $draw -o "$work/sides.svg" "$fixtures/upward-32bit.txt" "$fixtures/downward-64bit.txt" ||
    fail "side by side: draw-stack.sh failed"
  check_svg "side by side: the first column" "$fixtures/upward-32bit.txt" "$work/sides.svg" 1048576 1
  check_svg "side by side: the second column" "$fixtures/downward-64bit.txt" "$work/sides.svg" 1048576 2
  names=$(values "$work/sides.svg" '//*[@class="run"]/*[@class="name"]/text()' | tr '\n' ' ')
  if [ "$names" = "upward-32bit downward-64bit " ]; then ok "side by side: the columns' labels"; else fail "side by side: the columns are labelled '$names'"; fi

  # --help: the usage on standard output, status 0, naming every option.
  help=$($draw --help 2>"$work/message")
  status=$?
  case $status:$(cat "$work/message"):$help in
  "0::usage: sh draw/draw-stack.sh"*"-o FILE"*"-l BYTES"*"RUN.txt"*) ok "--help" ;;
  *) fail "--help: status $status, said '$(cat "$work/message")', printed '$(printf '%s' "$help" | head -n 1)'" ;;
  esac

  # Options and runs it must refuse: NAME|OPTIONS|RUN|STATUS|TEXTS THE MESSAGE HOLDS (;-separated).
  # A refused input is one line; a wrong use (status 2) one line, then the usage line.
  usage_line=$($draw --help | head -n 1)
  head -n 2 "$fixtures/downward-64bit.txt" >"$work/one-level.txt"
  # Two levels 40,000 bytes apart: a step no stack size of whole 64 KiB makes.
  printf '%s\n' "First location on stack: FFFF,FFFF,FFFE,E8D0" \
    "Iteration =   0:  Stack Top/Bottom/Bytes: FFFF,FFFF,FFFE,E8D0  FFFF,FFFF,FFFE,E878  88" \
    "Iteration =   1:  Stack Top/Bottom/Bytes: FFFF,FFFF,FFFE,E8D0  FFFF,FFFF,FFFE,4C38  40088" >"$work/odd-step.txt"
  # A run whose first location the formatter could not give.
  sed 's/FFFF,FFFF,FFFE,E8D0/?/g' "$fixtures/downward-64bit.txt" >"$work/unknown-first.txt"
  while IFS='|' read -r case options run wanted texts; do
    echo "a drawing that was there" >"$work/kept.svg"
    # shellcheck disable=SC2086 # the options, split into words
    message=$($draw -o "$work/kept.svg" $options ${run:+"$run"} 2>&1 >/dev/null)
    status=$?
    problems=
    [ "$status" -eq "$wanted" ] || problems="$problems status $status, not $wanted;"
    if [ "$wanted" -eq 2 ]; then
      [ "$(printf '%s\n' "$message" | wc -l)" -eq 2 ] && [ "$(printf '%s\n' "$message" | sed -n 2p)" = "$usage_line" ] ||
        problems="$problems not one line and the usage line;"
    else
      [ "$(printf '%s\n' "$message" | wc -l)" -eq 1 ] || problems="$problems not one line;"
    fi
    old_ifs=$IFS IFS=';'
    for text in $texts; do
      case $message in *"$text"*) ;; *) problems="$problems no '$text';" ;; esac
    done
    IFS=$old_ifs
    [ "$(cat "$work/kept.svg")" = "a drawing that was there" ] || problems="$problems the old drawing was replaced;"
    ! scratch_left || problems="$problems a scratch file was left;"
    if [ -n "$problems" ]; then fail "refuses $case:$problems (said: $message)"; else ok "refuses $case"; fi
  done <<EOF2
an -l the downward run contradicts, naming both sizes|-l 8388608|$fixtures/downward-64bit.txt|1|-l 8388608;52576 bytes apart;a stack of 1048576 bytes
an -l the upward run contradicts, naming both sizes|-l 524288|$fixtures/upward-32bit.txt|1|-l 524288;52544 bytes apart;a stack of 1048576 bytes
a run of one level without -l, naming -l|-o $work/kept.svg|$work/one-level.txt|1|one level;-l BYTES
a stack size with a unit|-l 1M|$fixtures/downward-64bit.txt|2|-l takes the stack size in bytes;"1M"
an option it does not have|-x|$fixtures/downward-64bit.txt|2|no option -x;--help
a top on the wrong side of the first location|-t FFFF,FFFF,FFFE,0000|$fixtures/downward-64bit.txt|1|-t FFFF,FFFF,FFFE,0000 lies below the first location;downward
a top for two runs|-t F8FFB000 $fixtures/upward-32bit.txt|$fixtures/downward-64bit.txt|1|one stack's top
a top that is not hexadecimal|-t 7ffg|$fixtures/downward-64bit.txt|2|-t takes the stack's top in hexadecimal
a stack size of 0|-l 0|$fixtures/downward-64bit.txt|2|-l takes the stack size in bytes;"0"
a stack size with a leading zero|-l 01048576|$fixtures/downward-64bit.txt|2|-l takes the stack size in bytes;"01048576"
an option without its value|-t||2|-t needs a value
a top that is no address|-t ,|$fixtures/downward-64bit.txt|1|-t takes the stack's top in hexadecimal, found ","
a top at the first location|-t FFFF,FFFF,FFFE,E8D0|$fixtures/downward-64bit.txt|1|lies below the first location
a top a whole stack from the first location|-t F8F0,0540|$fixtures/upward-32bit.txt|1|-t F8F0,0540 lies 1048576 bytes from the first location, beyond the stack of 1048576 bytes
a top for a run without a first location|-t 7ffffffff000|$work/unknown-first.txt|1|the first location is "?"
a step that fits no stack size|-o $work/kept.svg|$work/odd-step.txt|1|its step, 40000 bytes, fits no stack size of whole 64 KiB;-l BYTES
runs of two stack sizes|$fixtures/downward-64bit.txt|$fixtures/downward-64bit-2mib.txt|1|its step gives a stack of 2097152 bytes;draw runs of one stack size together
a run it cannot read|-o $work/kept.svg|$work/no-such-run.txt|1|cannot read $work/no-such-run.txt
EOF2
  # A top a byte less than a whole stack from the first location is drawn.
  if $draw -t F8F0,0541 "$fixtures/upward-32bit.txt" >/dev/null; then ok "a top 1048575 bytes below the first location of an upward run"
  else fail "a top 1048575 bytes below the first location of an upward run: refused"; fi
  # A run of one level with -l is drawn.
  if $draw -l 1048576 "$work/one-level.txt" >/dev/null; then ok "a run of one level with -l"; else fail "a run of one level with -l: refused"; fi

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
    ! scratch_left || problems="$problems a scratch file was left;"
    if [ -n "$problems" ]; then fail "refuses $case:$problems (said: $message)"; else ok "refuses $case"; fi
  done <<EOF
no input||1|the start line
a run cut short, no level line|$(sed -n 1p "$fixtures/downward-64bit.txt")\n|2|a level line
a line that is not the probe's|${good}Segmentation fault\n|4|a level line
a level number of the wrong width|${good}$(echo "$line1" | sed 's/=   0:/= 0:/')\n|4|a level line
a distance that is not Top minus Bottom|${good}$(echo "$line1" | sed 's/-\{0,1\}[0-9]*$/1/' | sed 's/=   0/=   2/')\n|4|Bytes
two runs, one after the other|${good}${other}|4|level 2's line
two runs, line by line|${good}$(sed -n 2p "$fixtures/upward-32bit.txt" | sed 's/=   0/=   2/')\n|4|Top
levels out of order|${good}$(sed -n 3p "$fixtures/downward-64bit.txt")\n|4|level 2
a first line that is not the start line|Segmentation fault\n|1|the start line
level 0 at the first location|$(sed -n 1p "$fixtures/downward-64bit.txt")\n$(echo "$line1" | sed 's/E878  88$/E8D0  0/')\n|2|level 0's Bottom away from the first location
a distance no further than the one before|${good}$(sed -n 3p "$fixtures/downward-64bit.txt" | sed 's/=   1/=   2/')\n|4|a distance beyond level 1's 52664
EOF
  # Nothing on standard input: a message, and nothing on standard output.
  drawn=$($draw </dev/null 2>"$work/message") && fail "refuses no input on standard input: status 0"
  case $drawn:$(cat "$work/message") in
  ":draw-stack: standard input, line 1: expected the start line"*) ok "refuses no input on standard input" ;;
  *) fail "refuses no input on standard input: wrote '$drawn', said '$(cat "$work/message")'" ;;
  esac
  # An empty run among several names its file.
  : >"$work/empty.txt"
  message=$($draw "$fixtures/upward-32bit.txt" "$work/empty.txt" 2>&1 >/dev/null)
  case $message in
  *"empty.txt, line 1: expected the start line"*) ok "refuses an empty run among several" ;;
  *) fail "refuses an empty run among several: said '$message'" ;;
  esac
  ;;
*)
  echo "usage: check_drawing.sh real BYTES PROGRAM [EMULATOR...] | tool" >&2
  exit 2
  ;;
esac
