# Reads one or more runs of stack-probe and writes an SVG drawing of the
# stack, to scale, to standard output; called by draw/draw-stack.sh, which
# passes these variables:
#
#   limit    the stack size the build sets, in bytes (each level's never-used
#            bytes are a twentieth of it); empty: worked out from the runs
#   share    the share of the stack each level never uses (20: a twentieth)
#   stack_top  the stack's top (-t), or empty: hexadecimal, for one run
#   names    the runs' input names, one per line ("standard input" for -)
#   labels   the runs' labels, one per line, shown above each run's column
#
# Every line is checked before anything is written: a line that is not the
# probe's, a run without a level line, or two runs mixed in one input ends
# it with one message on standard error, naming the line and what was
# expected there, and status 1, with nothing written.
#
# A run is drawn as a column, depth growing down the page whichever way the
# stack grows: the first location at the top, then a box for each level's
# frame, from its Bottom one step (one frame) away from the first location,
# the frame that did not fit, and the line at the limit (-l) below the first
# location. Distances are negative on a stack that grows upward; there a
# level's box ends at its Bottom, since its never-used bytes end there.

BEGIN {
  HEX = "0123456789ABCDEF"
  START_FORMAT = "First location on stack: %s"
  LEVEL_FORMAT = "Iteration = %3d:  Stack Top/Bottom/Bytes: %s  %s  %d"
  runs = split(names, name_of, "\n")
  split(labels, label_of, "\n")
  run = 0
  failed = 0
}

# The file name in messages, for a numbered run.
function where(r) { return name_of[r] }

function fail(message) {
  printf "draw-stack: %s, line %d: %s\n", where(run), line_number, message > "/dev/stderr"
  failed = 1
  exit 1
}

# A line as quoted in a message, cut at 60 characters.
function quoted(text) {
  if (length(text) > 60) text = substr(text, 1, 57) "..."
  return "\"" text "\""
}

# Whether TEXT is an address as the probe writes it: upper-case hexadecimal
# in groups of four from the right, no leading zero; or "?", an address
# whose text could not be made.
function is_address(text,    groups, group, i, n) {
  if (text == "?") return 1
  n = split(text, groups, ",")
  for (i = 1; i <= n; i++) {
    group = groups[i]
    if (group !~ /^[0-9A-F]+$/) return 0
    if (i > 1 && length(group) != 4) return 0
    if (i == 1 && (length(group) > 4 || substr(group, 1, 1) == "0")) return 0
  }
  return n > 0
}

# TOP minus BOTTOM, both addresses of the probe's text, taken group by group
# from the most significant one, so exact while the difference is below 2^53.
function difference(top, bottom,    t, b, nt, nb, n, i, value) {
  nt = split(top, t, ",")
  nb = split(bottom, b, ",")
  n = nt > nb ? nt : nb
  value = 0
  for (i = 1; i <= n; i++)
    value = value * 65536 + group_value(t, nt - n + i) - group_value(b, nb - n + i)
  return value
}

function group_value(groups, i,    text, value, j) {
  if (i < 1) return 0
  text = groups[i]
  value = 0
  for (j = 1; j <= length(text); j++)
    value = value * 16 + index(HEX, substr(text, j, 1)) - 1
  return value
}

function magnitude(x) { return x < 0 ? -x : x }

# A new run begins with each input: its first line must be the start line.
FNR == 1 {
  if (run > 0) check_complete()
  run++
}

{
  line_number = FNR
  text = $0
  sub(/\r$/, "", text)  # a run kept on Windows ends its lines in CR LF
}

FNR == 1 {
  if (text !~ /^First location on stack: [^ ]+$/ ||
      sprintf(START_FORMAT, substr(text, 26)) != text || !is_address(substr(text, 26)))
    fail("expected the start line \"First location on stack: ADDRESS\", found " quoted(text))
  first[run] = substr(text, 26)
  levels[run] = 0
  next
}

{
  if (text ~ /^First location on stack: /)
    fail("expected level " levels[run] "'s line, found a second start line (two runs in one input?)")
  if (text !~ /^Iteration = +-?[0-9]+:  Stack Top\/Bottom\/Bytes: [^ ]+  [^ ]+  -?[0-9]+$/)
    fail("expected a level line \"Iteration = LEVEL:  Stack Top/Bottom/Bytes: TOP  BOTTOM  BYTES\", found " quoted(text))
  rest = substr(text, 13)
  level = substr(rest, 1, index(rest, ":") - 1) + 0
  rest = substr(rest, index(rest, "Bytes: ") + 7)
  split(rest, value, "  ")
  top = value[1]; bottom = value[2]; bytes = value[3] + 0
  if (sprintf(LEVEL_FORMAT, level, top, bottom, bytes) != text || !is_address(top) || !is_address(bottom))
    fail("expected a level line \"Iteration = LEVEL:  Stack Top/Bottom/Bytes: TOP  BOTTOM  BYTES\", found " quoted(text))
  n = levels[run]
  if (level != n)
    fail("expected level " n ", found level " level " (two runs in one input?)")
  if (top != first[run])
    fail("expected Top " first[run] ", the first location, found " top " (two runs in one input?)")
  if (top != "?" && bottom != "?" && difference(top, bottom) != bytes)
    fail("expected Bytes " difference(top, bottom) " (Top minus Bottom), found " bytes)
  if (n == 0 && bytes == 0)
    fail("expected level 0's Bottom away from the first location, found a distance of 0")
  if (n > 0 && (magnitude(bytes) <= magnitude(distance[run, n - 1]) || (bytes < 0) != (distance[run, 0] < 0)))
    fail("expected a distance beyond level " (n - 1) "'s " distance[run, n - 1] ", found " bytes)
  bottom_of[run, n] = bottom
  distance[run, n] = bytes
  levels[run] = n + 1
}

function check_complete() {
  if (levels[run] == 0) {
    line_number++
    fail("expected a level line after the start line, found the end of the run")
  }
}

END {
  if (failed) exit 1
  if (run == 0) {
    run = 1
    line_number = 1
    fail("expected the start line \"First location on stack: ADDRESS\", found no input")
  }
  check_complete()
  if (run != runs) {
    # An empty input among several: awk reads no line of it.
    run++
    line_number = 1
    fail("expected the start line \"First location on stack: ADDRESS\", found an empty input")
  }
  settle_limit()
  settle_top()
  draw()
}

# ---- The stack's top ---------------------------------------------------

# TEXT, hexadecimal with commas or 0x or neither, as the probe writes an
# address; empty where it is none.
function as_address(text,    digits, grouped) {
  digits = toupper(text)
  sub(/^0X/, "", digits)
  gsub(/,/, "", digits)
  if (digits !~ /^[0-9A-F]+$/) return ""
  sub(/^0+/, "", digits)
  if (digits == "") digits = "0"
  grouped = ""
  while (length(digits) > 4) {
    grouped = "," substr(digits, length(digits) - 3) grouped
    digits = substr(digits, 1, length(digits) - 4)
  }
  return digits grouped
}

# Sets above: the bytes between the first location and the stack's top
# (-t), 0 without it; a top on the wrong side, or beyond the limit, is
# refused.
function settle_top(    top, up) {
  above = 0
  if (stack_top == "") return
  if (runs != 1) fail_run(2, "-t gives one stack's top; draw one run with it")
  top = as_address(stack_top)
  if (top == "") fail_run(1, "-t takes the stack's top in hexadecimal, found \"" stack_top "\"")
  if (first[1] == "?") fail_run(1, "the first location is \"?\", so -t cannot be placed")
  up = distance[1, 0] < 0
  above = up ? difference(first[1], top) : difference(top, first[1])
  if (above <= 0)
    fail_run(1, "-t " stack_top " lies " (up ? "above" : "below") " the first location " first[1] \
                ", on a stack that grows " (up ? "upward" : "downward") ": give the stack's top")
  if (above >= limit)
    fail_run(1, "-t " stack_top " lies " above " bytes from the first location, beyond the stack of " limit " bytes")
}

# ---- The stack size ----------------------------------------------------

# A level's frame is its never-used bytes (the stack size over the share,
# rounded down), its two 32-byte texts, and what the call adds: the return
# address, saved registers, alignment, less than CALL_MOST bytes on every
# target. So a run's step tells the never-used bytes to within CALL_MOST,
# and the stack size to within share times that; among sizes of whole
# 64 KiB (SIZE_UNIT) at most one lies there, as share * CALL_MOST is less.
function fail_run(r, message) {
  printf "draw-stack: %s: %s\n", where(r), message > "/dev/stderr"
  failed = 1
  exit 1
}

# The step of run R, or 0 for a run of one level.
function run_step(r) {
  if (levels[r] < 2) return 0
  return magnitude(distance[r, 1]) - magnitude(distance[r, 0])
}

# Whether a stack of SIZE bytes makes run R's step.
function size_fits(r, size,    over) {
  over = run_step(r) - int(size / share) - 64
  return over >= 0 && over < CALL_MOST
}

# The stack size of whole 64 KiB that makes run R's step, or 0 for none.
function implied_size(r,    s, least, most, size) {
  s = run_step(r)
  if (s == 0) return 0
  least = share * (s - 64 - CALL_MOST + 1)
  most = share * (s - 64) + share - 1
  size = int(most / SIZE_UNIT) * SIZE_UNIT
  return size >= least && size > 0 ? size : 0
}

# Sets limit: the one given (-l), held to every run's step, or the one the
# runs imply; else one message naming -l.
function settle_limit(    r, size, from) {
  CALL_MOST = 512
  SIZE_UNIT = 65536
  if (limit != "") {
    limit += 0
    for (r = 1; r <= runs; r++)
      if (run_step(r) && !size_fits(r, limit)) {
        size = implied_size(r)
        fail_run(r, "-l " limit " gives levels of " int(limit / share) + 64 " to " int(limit / share) + 64 + CALL_MOST - 1 \
                    " bytes, but this run's levels are " run_step(r) " bytes apart" \
                    (size ? " (a stack of " size " bytes)" : "") "; give -l the stack size of the build that made the run")
      }
    return
  }
  for (r = 1; r <= runs; r++) {
    if (!run_step(r)) continue
    size = implied_size(r)
    if (!size)
      fail_run(r, "its step, " run_step(r) " bytes, fits no stack size of whole 64 KiB; give the build's stack size with -l BYTES")
    if (limit != "" && size != limit)
      fail_run(r, "its step gives a stack of " size " bytes, " where(from) "'s " limit "; draw runs of one stack size together, or give it with -l BYTES")
    limit = size
    from = r
  }
  if (limit == "")
    fail_run(1, "a run of one level has no step to tell the stack size from; give it with -l BYTES")
}

# ---- The drawing -------------------------------------------------------

# The step between two levels: the distance the next level lies further on,
# or, for the deepest level, the one before; with one level, the least frame
# a level holds (its never-used bytes and two 32-byte texts).
function step(r, k) {
  if (k + 1 < levels[r]) return magnitude(distance[r, k + 1]) - magnitude(distance[r, k])
  if (k > 0) return step(r, k - 1)
  return int(limit / share) + 64
}

# The stack size in MiB or KiB where it is a whole number of them, else in bytes.
function size_text(bytes) {
  if (bytes % 1048576 == 0) return (bytes / 1048576) " MiB"
  if (bytes % 1024 == 0) return (bytes / 1024) " KiB"
  return bytes " bytes"
}

function escaped(text) {
  gsub(/&/, "\\&amp;", text)
  gsub(/</, "\\&lt;", text)
  gsub(/>/, "\\&gt;", text)
  gsub(/"/, "\\&quot;", text)
  return text
}

function y_of(depth) { return TOP_Y + depth * SCALE }

function px(value) { return sprintf("%.1f", value) }

function text_at(x, y, class, content) {
  printf "<text class=\"%s\" x=\"%s\" y=\"%s\">%s</text>\n", class, px(x), px(y), escaped(content)
}

# The top edge, in bytes from the first location, of level K's box.
function box_top(r, k) {
  if (distance[r, 0] < 0) return magnitude(distance[r, k]) - step(r, k)
  return magnitude(distance[r, k])
}

function draw_run(r, x,    k, n, top, height, grows_up, unfit, last) {
  n = levels[r]
  grows_up = distance[r, 0] < 0
  printf "<g class=\"run\">\n"
  if (label_of[r] != "") text_at(x, 24, "name", label_of[r])
  text_at(x, 44, "first", "First location " first[r])
  text_at(x, 62, "note", grows_up ? "the stack grows upward, drawn down the page" : "the stack grows downward")
  printf "<line class=\"first\" x1=\"%s\" y1=\"%s\" x2=\"%s\" y2=\"%s\"/>\n", px(x), px(TOP_Y), px(x + BOX_WIDTH), px(TOP_Y)
  for (k = 0; k < n; k++) {
    top = y_of(box_top(r, k))
    height = step(r, k) * SCALE
    printf "<g class=\"level\">\n"
    printf "<rect class=\"frame\" x=\"%s\" y=\"%s\" width=\"%s\" height=\"%s\"/>\n", px(x), px(top), px(BOX_WIDTH), px(height)
    text_at(x + 6, top + 15, "label", "level " k ": " distance[r, k] " bytes")
    text_at(x + 6, top + 29, "bottom", "Bottom " bottom_of[r, k])
    printf "</g>\n"
  }
  last = n - 1
  unfit = magnitude(distance[r, last]) + step(r, last)
  top = y_of(grows_up ? unfit - step(r, last) : unfit)
  height = step(r, last) * SCALE
  printf "<g class=\"unfit\">\n"
  printf "<rect class=\"unfit\" x=\"%s\" y=\"%s\" width=\"%s\" height=\"%s\"/>\n", px(x), px(top), px(BOX_WIDTH), px(height)
  text_at(x + 6, top + 15, "label", "level " n ": did not fit")
  text_at(x + 6, top + 29, "bottom", "the fault ends the run")
  printf "</g>\n"
  text_at(x, LIMIT_Y + 16, "note", size_text(limit) " from the " (above ? "stack's top" : "first location"))
  if (above) {
    printf "<g class=\"above\">\n"
    printf "<rect class=\"above\" x=\"%s\" y=\"%s\" width=\"%s\" height=\"%s\"/>\n", px(x), px(y_of(-above)), px(BOX_WIDTH), px(above * SCALE)
    printf "</g>\n"
  }
  text_at(x, FOOT_Y, "note", n " levels fit (0 to " last ")")
  text_at(x, FOOT_Y + 14, "note", "one every " step(r, last) " bytes")
  printf "</g>\n"
}

# What one run's figures mean, beside its column.
function draw_notes(x,    n, s, never, over, d0, reach, sum, unfit_y) {
  n = levels[1]
  s = step(1, n - 1)
  never = int(limit / share)
  over = s - never - 64
  d0 = magnitude(distance[1, 0])
  if (above)
    text_at(x, y_of(-above) - 8, "explain", "\342\206\220 the stack's top (-t), " above " bytes beyond the first location")
  text_at(x, TOP_Y + 4, "explain", "\342\206\220 the first location: the address of the entry function's first local")
  if (distance[1, 0] > 0) {
    text_at(x + 14, TOP_Y + 20, "explain", d0 " bytes below it, level 0's Bottom: the rest of the entry")
    text_at(x + 14, TOP_Y + 34, "explain", "function's frame and one call lie between; Bottom is the upper")
    text_at(x + 14, TOP_Y + 48, "explain", "end of the " never " bytes the level never uses")
    reach = n
  } else {
    text_at(x + 14, TOP_Y + 20, "explain", d0 " bytes above it, level 0's Bottom: the upper end of the")
    text_at(x + 14, TOP_Y + 34, "explain", never " bytes the level never uses, their far end on a stack")
    text_at(x + 14, TOP_Y + 48, "explain", "that grows upward; " d0 - never " bytes lie between it and them")
    reach = n - 1
  }
  text_at(x, TOP_Y + 76, "explain", "\342\206\220 each box: one level's frame, " s " bytes =")
  text_at(x + 14, TOP_Y + 90, "explain", never " never used + 2 \303\227 32 of text + " over " for the call")
  sum = d0 + reach * s
  unfit_y = y_of(magnitude(distance[1, n - 1]) + (distance[1, 0] > 0 ? s : 0))
  text_at(x, unfit_y - 34, "explain", "\342\206\220 " n " levels take " d0 " + " reach " \303\227 " s " = " sum " bytes")
  text_at(x + 14, unfit_y - 20, "explain", "from the first location; with what lies beyond it (arguments,")
  text_at(x + 14, unfit_y - 6, "explain", "environment, the start-up's frames) that is all the stack holds")
  text_at(x, unfit_y + 15, "explain", "\342\206\220 level " n "'s frame would end " sum + s " bytes away, past the limit:")
  text_at(x + 14, unfit_y + 29, "explain", "the fault comes as it is set up, before it prints, and ends the run")
  if (above) {
    text_at(x, LIMIT_Y + 16, "explain", "\342\206\220 " size_text(limit) " from the stack's top, " above " bytes beyond the first")
    text_at(x + 14, LIMIT_Y + 30, "explain", "location: arguments, environment and the start-up's frames lie between")
  } else {
    text_at(x, LIMIT_Y + 16, "explain", "\342\206\220 " size_text(limit) " from the first location; the limit counts from the")
    text_at(x + 14, LIMIT_Y + 30, "explain", "stack's own end, a little beyond the first location")
  }
}

function draw(    r, deepest, d, width, height) {
  COLUMN = 230
  BOX_WIDTH = 200
  MARGIN = 20
  TOP_Y = 80
  SCALE = 720 / limit
  deepest = limit
  for (r = 1; r <= runs; r++) {
    d = magnitude(distance[r, levels[r] - 1]) + (distance[r, 0] < 0 ? 1 : 2) * step(r, levels[r] - 1)
    if (d > deepest) deepest = d
  }
  LIMIT_Y = y_of(limit - above)
  FOOT_Y = y_of(deepest) + 36
  width = 2 * MARGIN + runs * COLUMN + (runs == 1 ? 480 : 0) - (COLUMN - BOX_WIDTH)
  height = FOOT_Y + 34
  printf "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
  printf "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\" font-family=\"DejaVu Sans Mono, monospace\" font-size=\"11\">\n", width, height, width, height
  printf "<title>The stack of %s, drawn to scale from %s</title>\n", runs == 1 ? "one run" : runs " runs", runs == 1 ? "its output" : "their output"
  printf "<style>\n"
  printf "rect.frame { fill: #dbe8f6; stroke: #2b5d8c; stroke-width: 1 }\n"
  if (above) printf "rect.above { fill: #e8e8e8; stroke: #666; stroke-width: 1 }\n"
  printf "rect.unfit { fill: #fbe3e0; stroke: #b0392b; stroke-width: 1; stroke-dasharray: 5 3 }\n"
  printf "line.first { stroke: #222; stroke-width: 2 }\n"
  printf "line.limit { stroke: #b0392b; stroke-width: 1.5; stroke-dasharray: 8 4 }\n"
  printf "text.name { font-size: 14px; font-weight: bold }\n"
  printf "text.note, text.explain { fill: #444 }\n"
  printf "</style>\n"
  printf "<rect x=\"0\" y=\"0\" width=\"%d\" height=\"%d\" fill=\"#ffffff\"/>\n", width, height
  for (r = 1; r <= runs; r++) draw_run(r, MARGIN + (r - 1) * COLUMN)
  printf "<line class=\"limit\" x1=\"%d\" y1=\"%s\" x2=\"%d\" y2=\"%s\"/>\n", MARGIN - 10, px(LIMIT_Y), MARGIN + (runs - 1) * COLUMN + BOX_WIDTH + 10, px(LIMIT_Y)
  if (runs == 1) draw_notes(MARGIN + BOX_WIDTH + 14)
  printf "</svg>\n"
}
