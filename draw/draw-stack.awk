# Reads one or more runs of stack-probe and writes an SVG drawing of the
# stack, to scale, to standard output. draw/draw-stack.sh runs it after
# the reader of the probe's lines (probe_lines.awk) and passes it these
# variables:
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
# frame (frame_end, below), the frame that did not fit with its part past
# the limit line marked, and the limit line: the stack size from the top
# (-t), else from the first location. Distances are negative on a stack
# that grows upward. One run gets notes beside it and its deepest frames
# drawn again, larger; several runs are small multiples, rows of at most
# ten narrow columns on one scale, under a legend.

BEGIN {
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

function difference(top, bottom) { return probe_difference(top, bottom) }

function magnitude(x) { return x < 0 ? -x : x }

# A new run begins with each input: its first line must be the start line.
FNR == 1 {
  if (run > 0) check_complete()
  run++
  probe_run_begin()
}

{
  line_number = FNR
  expected = probe_run($0)
  if (expected != "") fail("expected " expected)
  n = probe_levels - 1
  if (n < 0) { first[run] = probe_start; levels[run] = 0; next }
  bottom_of[run, n] = probe_bottom
  distance[run, n] = probe_bytes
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

function y_of(depth) { return TOP_Y + ROW_Y + depth * SCALE }

function px(value) { return sprintf("%.1f", value) }

function text_at(x, y, class, content) {
  printf "<text class=\"%s\" x=\"%s\" y=\"%s\">%s</text>\n", class, px(x), px(y), escaped(content)
}

# A number as the docs write it, grouped in threes by commas.
function grouped(x,    sign, digits, text) {
  sign = x < 0 ? "-" : ""
  digits = sprintf("%d", magnitude(x))
  text = ""
  while (length(digits) > 3) {
    text = "," substr(digits, length(digits) - 2) text
    digits = substr(digits, 1, length(digits) - 3)
  }
  return sign digits text
}

# Where a frame lies, in bytes from the first location, depth growing away
# from it. A level's frame is what the call adds, its never-used bytes and
# its two texts. On a stack that grows downward, Bottom is the upper end of
# the never-used bytes: the frame begins above it with what the call adds
# (all of it, as far as level 0's distance leaves room, as gcc lays a frame
# out on x86-64) and goes on below it with the never-used bytes and the
# rest. Where the stack grows upward, Bottom is the far end of the
# never-used bytes, and the frame is drawn to end there.
function call_above(r,    over) {
  if (distance[r, 0] < 0) return 0
  over = step(r, 0) - int(limit / share) - 64
  if (over > magnitude(distance[r, 0])) over = magnitude(distance[r, 0])
  return over < 0 ? 0 : over
}
# The far end of level K's frame (K may be the level that did not fit).
function frame_end(r, k) {
  if (k >= levels[r]) return frame_end(r, levels[r] - 1) + step(r, levels[r] - 1)
  return magnitude(distance[r, k]) + step(r, k) - call_above(r) - (distance[r, 0] < 0 ? step(r, k) : 0)
}
function frame_top(r, k) { return frame_end(r, k) - step(r, k < levels[r] ? k : levels[r] - 1) }

function rect(class, x, y, width, height) {
  printf "<rect class=\"%s\" x=\"%s\" y=\"%s\" width=\"%s\" height=\"%s\"/>\n", class, px(x), px(y), px(width), px(height)
}
function hline(class, x1, x2, y) {
  printf "<line class=\"%s\" x1=\"%s\" y1=\"%s\" x2=\"%s\" y2=\"%s\"/>\n", class, px(x1), px(y), px(x2), px(y)
}

# The frame that did not fit, at depth-to-y function WHICH (main or
# detail), with its part past the limit line marked.
function draw_unfit(r, x, detail,    n, top, end, y1, y2, cut) {
  n = levels[r]
  top = frame_top(r, n)
  end = frame_end(r, n)
  y1 = detail ? dy_of(top) : y_of(top)
  y2 = detail ? dy_of(end) : y_of(end)
  printf "<g class=\"%s\">\n", detail ? "unfit-detail" : "unfit"
  rect("unfit", x, y1, BOX_WIDTH, y2 - y1)
  cut = limit - above
  if (end > cut) {
    cut = cut > top ? cut : top
    rect("past", x, detail ? dy_of(cut) : y_of(cut), BOX_WIDTH, y2 - (detail ? dy_of(cut) : y_of(cut)))
    # Named above the red part, on the frame's own colour; a frame that lies
    # past the line whole is named so by the notes.
    if (detail && cut > top) text_at(x + 6, (dy_of(cut) - y1 > 50 ? dy_of(cut) : y1 + 50) - 5, "past", grouped(end - cut) " bytes past the limit line")
  }
  if (detail || y2 - y1 > LINE_2 + 2) {
    text_at(x + PAD, y1 + LINE_1, "label", "level " n ": did not fit")
    text_at(x + PAD, y1 + LINE_2, "bottom", "the fault ends the run")
  }
  printf "</g>\n"
}

function draw_run(r, x,    k, n, top, height, grows_up, last) {
  n = levels[r]
  grows_up = distance[r, 0] < 0
  printf "<g class=\"run\">\n"
  if (runs == 1) {
    if (label_of[r] != "") text_at(x, 24, "name", label_of[r])
    text_at(x, 44, "first", "First location " first[r])
    text_at(x, 62, "note", grows_up ? "the stack grows upward, drawn down the page" : "the stack grows downward")
  } else {
    # Narrow columns: the same in shorter lines.
    text_at(x, TOP_Y + ROW_Y - 50, "name", label_of[r])
    text_at(x, TOP_Y + ROW_Y - 34, "first", "First location")
    text_at(x, TOP_Y + ROW_Y - 23, "first", first[r])
    text_at(x, TOP_Y + ROW_Y - 8, "note", grows_up ? "grows upward (drawn down)" : "grows downward")
  }
  hline("first", x, x + BOX_WIDTH, y_of(0))
  for (k = 0; k < n; k++) {
    top = y_of(frame_top(r, k))
    height = step(r, k) * SCALE
    printf "<g class=\"level\">\n"
    rect("frame", x, top, BOX_WIDTH, height)
    text_at(x + PAD, top + LINE_1, "label", "level " k ": " distance[r, k] " bytes")
    text_at(x + PAD, top + LINE_2, "bottom", "Bottom " bottom_of[r, k])
    printf "</g>\n"
  }
  last = n - 1
  draw_unfit(r, x, 0)
  if (above) {
    printf "<g class=\"above\">\n"
    rect("above", x, y_of(-above), BOX_WIDTH, above * SCALE)
    printf "</g>\n"
  }
  text_at(x, FOOT_Y + ROW_Y, "note", n " levels fit (0 to " last ")")
  text_at(x, FOOT_Y + ROW_Y + 14, "note", "one every " step(r, last) " bytes")
  printf "</g>\n"
}

# The limit line's words: from the stack's top where -t gave it, else the
# stack size below the first location, the top an unknown distance beyond.
function limit_words() {
  if (above) return size_text(limit) " from the stack's top"
  return size_text(limit) (distance[1, 0] < 0 ? " above" : " below") " the first location"
}

# What one run's figures mean, beside its column, and the deepest frames
# drawn again, larger, with the limit line among them.
function draw_notes(x,    n, s, never, over, d0, up, last, end_last, unfit_end, cut, past, room, y, dx, k, top, lo, hi) {
  n = levels[1]
  last = n - 1
  s = step(1, last)
  never = int(limit / share)
  over = s - never - 64
  d0 = magnitude(distance[1, 0])
  up = distance[1, 0] < 0
  cut = limit - above
  y = TOP_Y + 4
  if (above) {
    text_at(x, y, "explain", "\342\206\220 the stack's top (-t), " grouped(above) " bytes beyond the first")
    text_at(x + 14, y + 14, "explain", "location (grey" (above * SCALE < 3 ? ", a line at this scale" : "") "): arguments, environment,")
    text_at(x + 14, y + 28, "explain", "the start-up's frames")
    y += 14
    y += 34
  }
  text_at(x, y, "explain", "\342\206\220 the first location: the address of the entry function's first local")
  if (!up) {
    text_at(x + 14, y + 16, "explain", d0 " bytes below it, level 0's Bottom: the rest of the entry")
    text_at(x + 14, y + 30, "explain", "function's frame and one call lie between; Bottom is the upper")
    text_at(x + 14, y + 44, "explain", "end of the " grouped(never) " bytes the level never uses")
  } else {
    text_at(x + 14, y + 16, "explain", d0 " bytes above it, level 0's Bottom: the upper end of the")
    text_at(x + 14, y + 30, "explain", grouped(never) " bytes the level never uses, their far end on a stack")
    text_at(x + 14, y + 44, "explain", "that grows upward; " d0 - never " bytes lie between it and them")
  }
  y += 72
  text_at(x, y, "explain", "\342\206\220 each box: one level's frame, " grouped(s) " bytes =")
  text_at(x + 14, y + 14, "explain", grouped(never) " never used + 2 \303\227 32 of text + " over " for the call")

  # The detail: from above the deepest level's frame to below the one that
  # did not fit, DETAIL times larger.
  end_last = frame_end(1, last)
  unfit_end = frame_end(1, n)
  D_FROM = frame_top(1, last) - s / 4
  D_SCALE = SCALE * DETAIL
  D_Y = y + 40
  dx = x
  lo = D_FROM
  hi = unfit_end + s / 4
  text_at(dx, D_Y - 8, "note", "the deepest frames, " DETAIL " times larger:")
  rect("detail", dx, dy_of(lo), BOX_WIDTH, (hi - lo) * D_SCALE)
  printf "<g class=\"detail\">\n"
  top = dy_of(frame_top(1, last))
  rect("frame", dx, top, BOX_WIDTH, s * D_SCALE)
  text_at(dx + 6, top + 15, "label", "level " last ": " distance[1, last] " bytes")
  text_at(dx + 6, top + 29, "bottom", "Bottom " bottom_of[1, last])
  printf "</g>\n"
  draw_unfit(1, dx, 1)
  if (cut >= lo && cut <= hi) {
    hline("limit detail", dx - 10, dx + BOX_WIDTH + 10, dy_of(cut))
    text_at(dx, (cut < unfit_end ? dy_of(unfit_end) : dy_of(cut)) + 16, "note", limit_words())
  }
  # Lines from the main column's deepest frames to their detail.
  printf "<line class=\"zoom\" x1=\"%s\" y1=\"%s\" x2=\"%s\" y2=\"%s\"/>\n", px(MARGIN + BOX_WIDTH), px(y_of(lo)), px(dx), px(dy_of(lo))
  printf "<line class=\"zoom\" x1=\"%s\" y1=\"%s\" x2=\"%s\" y2=\"%s\"/>\n", px(MARGIN + BOX_WIDTH), px(y_of(hi)), px(dx), px(dy_of(hi))

  x = dx + BOX_WIDTH + 14
  k = dy_of(end_last)
  if (!up) {
    text_at(x, k - 62, "explain", "\342\206\220 level " last "'s frame ends " grouped(magnitude(distance[1, last])) " + " grouped(never) " + " s - never - call_above(1) " =")
    text_at(x + 14, k - 48, "explain", grouped(end_last) " bytes below the first location: its")
    text_at(x + 14, k - 34, "explain", "Bottom, the block below it, the rest of its frame;")
    text_at(x + 14, k - 20, "explain", "the entry function's " d0 - call_above(1) " bytes and " n " frames, " d0 - call_above(1) " + " n " \303\227 " grouped(s))
  } else {
    text_at(x, k - 34, "explain", "\342\206\220 level " last "'s frame ends at its Bottom, " grouped(end_last) " bytes")
    text_at(x + 14, k - 20, "explain", "above the first location")
  }
  text_at(x, k + 15, "explain", "\342\206\220 level " n "'s frame would end " grouped(end_last) " + " grouped(s) " =")
  text_at(x + 14, k + 29, "explain", grouped(unfit_end) " bytes " (up ? "above" : "below") " the first location, past")
  if (unfit_end <= cut) {
    text_at(x + 14, k + 43, "explain", "short of the limit line by " grouped(cut - unfit_end) " bytes: the run's")
    text_at(x + 14, k + 57, "explain", "lines end before the stack did (a run cut short)")
  } else if (above) {
    past = unfit_end - cut
    room = cut - end_last
    text_at(x + 14, k + 43, "explain", "the limit by " grouped(past) " bytes (red): the fault comes as")
    text_at(x + 14, k + 57, "explain", "it is set up, before it prints")
    if (room >= 0) {
      text_at(x + 14, k + 79, "explain", grouped(room) " bytes lie within the limit " (up ? "above" : "below"))
      text_at(x + 14, k + 93, "explain", "level " last "'s frame: too few for a frame of " grouped(s))
    }
  } else {
    past = unfit_end - limit
    text_at(x + 14, k + 43, "explain", "the line by " grouped(past) " bytes (red), and the limit by")
    text_at(x + 14, k + 57, "explain", "more: it counts from the stack's top, a distance")
    text_at(x + 14, k + 71, "explain", "beyond the first location unknown here (-t gives it)")
  }
  if (end_last > cut) {
    for (k = 0; k < n && frame_end(1, k) <= cut; k++) ;
    text_at(x, dy_of(hi) + 20, "explain", "\342\206\220 levels " k " to " last " lie past the limit line and printed all")
    text_at(x + 14, dy_of(hi) + 34, "explain", "the same: that part of the stack was mapped already when")
    text_at(x + 14, dy_of(hi) + 48, "explain", "the limit was set (Linux maps 128 KiB and more at start)")
  }
  # The limit line's note, beside the column, or beside the detail where
  # the detail reaches down to the line.
  k = MARGIN + BOX_WIDTH + 14
  if (dy_of(hi) > LIMIT_Y - 14) k = x
  if (above) {
    text_at(k, LIMIT_Y + 4, "explain", "\342\206\220 the limit: " size_text(limit) " from the stack's top")
  } else {
    text_at(k, LIMIT_Y + 4, "explain", "\342\206\220 " limit_words() "; the limit lies nearer")
    text_at(k + 14, LIMIT_Y + 18, "explain", "it by the distance to the stack's top, unknown here")
  }
}

function dy_of(depth) { return D_Y + (depth - D_FROM) * D_SCALE }

# What the columns of several runs show, above them.
function draw_legend(x, y) {
  text_at(x, y, "name", "Each column: one run, drawn to scale (720 pixels for the " size_text(limit) " stack), depth growing down the page")
  rect("frame legend", x, y + 10, 24, 12)
  text_at(x + 30, y + 20, "note", "one level's frame, labelled with its level, its distance from the first location (bytes) and its Bottom")
  rect("unfit legend", x, y + 28, 24, 12)
  rect("past legend", x + 12, y + 28, 12, 12)
  text_at(x + 30, y + 38, "note", "the frame that did not fit: the fault ends the run as it is set up; red: its part past the dashed line")
  hline("limit legend", x, x + 24, y + 52)
  text_at(x + 30, y + 56, "note", "the dashed line: " size_text(limit) " below the first location (above it where the stack grows upward); the limit")
  text_at(x + 30, y + 66, "note", "counts from the stack's top, a distance beyond the first location unknown here")
  hline("first legend", x, x + 24, y + 82)
  text_at(x + 30, y + 86, "note", "the first location, where each column begins; below each column, how many levels fit and the step")
}

function draw(    r, deepest, d, width, height, s, rows, per_row, row_height, row) {
  MARGIN = 20
  ROW_Y = 0
  SCALE = 720 / limit
  deepest = limit
  for (r = 1; r <= runs; r++) {
    d = frame_end(r, levels[r]) + step(r, levels[r] - 1) / 2
    if (d > deepest) deepest = d
  }
  if (runs == 1) {
    COLUMN = 230
    BOX_WIDTH = 200
    TOP_Y = 80
    LINE_1 = 15
    LINE_2 = 29
    PAD = 6
    FONT = 11
    rows = 1
    per_row = 1
  } else {
    # Small multiples: rows of at most ten narrow columns, one scale for all.
    COLUMN = 154
    BOX_WIDTH = 136
    TOP_Y = 190
    LINE_1 = 11
    LINE_2 = 21
    PAD = 4
    FONT = 9
    rows = int((runs + 9) / 10)
    per_row = int((runs + rows - 1) / rows)
  }
  LIMIT_Y = y_of(limit - above)
  FOOT_Y = y_of(deepest) + (runs == 1 ? 36 : 30)
  row_height = FOOT_Y - 96
  width = 2 * MARGIN + per_row * COLUMN - (COLUMN - BOX_WIDTH)
  height = FOOT_Y + (rows - 1) * row_height + 34
  if (runs == 1) {
    # The detail beside the column: two and a half frames at DETAIL times
    # the scale, below the notes at the top.
    s = step(1, levels[1] - 1)
    DETAIL = int(560 / (2.5 * s * SCALE))
    if (DETAIL < 2) DETAIL = 2
    width += 14 + BOX_WIDTH + 14 + 420
    if (TOP_Y + 190 + 2.5 * s * SCALE * DETAIL + 80 > height) height = TOP_Y + 190 + 2.5 * s * SCALE * DETAIL + 80
  } else if (width < 820) width = 820
  printf "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
  printf "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\" font-family=\"DejaVu Sans Mono, monospace\" font-size=\"%d\">\n", width, height, width, height, FONT
  printf "<title>The stack of %s, drawn to scale from %s</title>\n", runs == 1 ? "one run" : runs " runs", runs == 1 ? "its output" : "their output"
  printf "<style>\n"
  printf "rect.frame { fill: #dbe8f6; stroke: #2b5d8c; stroke-width: 1 }\n"
  if (above) printf "rect.above { fill: #c8c8c8; stroke: #666; stroke-width: 1 }\n"
  printf "rect.unfit { fill: #fbe3e0; stroke: #b0392b; stroke-width: 1; stroke-dasharray: 5 3 }\n"
  printf "rect.past { fill: #d8432f; stroke: none }\n"
  printf "rect.detail { fill: none; stroke: #999; stroke-width: 1 }\n"
  printf "line.zoom { stroke: #999; stroke-width: 1; stroke-dasharray: 2 3 }\n"
  printf "line.first { stroke: #222; stroke-width: 2 }\n"
  printf "line.limit { stroke: #b0392b; stroke-width: 1.5; stroke-dasharray: 8 4 }\n"
  printf "text.name { font-size: %dpx; font-weight: bold }\n", runs == 1 ? 14 : 12
  printf "text.note, text.explain { fill: #444 }\n"
  printf "text.past { fill: #b0392b }\n"
  printf "</style>\n"
  printf "<rect x=\"0\" y=\"0\" width=\"%d\" height=\"%d\" fill=\"#ffffff\"/>\n", width, height
  if (runs > 1) draw_legend(MARGIN, 24)
  for (row = 0; row < rows; row++) {
    ROW_Y = row * row_height
    for (r = row * per_row + 1; r <= runs && r <= (row + 1) * per_row; r++)
      draw_run(r, MARGIN + (r - 1 - row * per_row) * COLUMN)
    hline("limit", MARGIN - 10, MARGIN + (r - 2 - row * per_row) * COLUMN + BOX_WIDTH + 10, LIMIT_Y + ROW_Y)
  }
  ROW_Y = 0
  if (runs == 1) draw_notes(MARGIN + BOX_WIDTH + 14)
  printf "</svg>\n"
}
