# Reads the lines stack-probe prints; loaded with awk -f beside the program
# that uses it. The two formats, as the program prints them:
#
#   First location on stack: ADDRESS
#   Iteration = %3d:  Stack Top/Bottom/Bytes: TOP  BOTTOM  BYTES
#
# ADDRESS, TOP and BOTTOM are grouped hexadecimal: upper-case digits in
# groups of four from the right, commas between, no leading zero (12,FF7C);
# or "?", an address whose text could not be made. BYTES is TOP minus
# BOTTOM in signed decimal.
#
#   probe_line(text)         "start", "level" or "" for any other line; sets
#                            probe_first, or probe_level, probe_top,
#                            probe_bottom and probe_bytes. A CR at the end
#                            (a run kept on Windows) is ignored.
#   probe_is_address(text)   whether TEXT is an address as the program writes it
#   probe_value(text)        the number of hexadecimal TEXT, with or without
#                            commas and 0x, in any case; exact below 2^53
#   probe_difference(a, b)   A minus B, both grouped hexadecimal, exact while
#                            the difference is below 2^53
#   probe_run(text)          reads the next line of one run: "" when it
#                            follows the run so far, else what was expected
#                            there; probe_run_begin() starts a run. Keeps
#                            probe_levels, probe_start (its start line's
#                            address), probe_distance[K] and probe_bottom_of[K]
#
# Run alone with -v fields=1, it prints each line of its input in fields, for
# a shell script to read: "start ADDRESS", "level LEVEL TOP BOTTOM BYTES",
# or "other" for a line in neither format:
#   awk -v fields=1 -f draw/probe_lines.awk run.txt | awk '$1 == "level" { print $5 }'
# With -v fields=step it prints only the step of the first run that has a
# level 2: level 2's distance less level 1's, the bytes of one level's frame.

function probe_is_address(text,    groups, i, n) {
  if (text == "?") return 1
  n = split(text, groups, ",")
  for (i = 1; i <= n; i++) {
    if (groups[i] !~ /^[0-9A-F]+$/) return 0
    if (i > 1 && length(groups[i]) != 4) return 0
    if (i == 1 && (length(groups[i]) > 4 || groups[i] ~ /^0/)) return 0
  }
  return n > 0
}

function probe_value(text,    n, i, c) {
  text = toupper(text)
  sub(/^0X/, "", text)
  n = 0
  for (i = 1; i <= length(text); i++) {
    c = substr(text, i, 1)
    if (c != ",") n = n * 16 + index("0123456789ABCDEF", c) - 1
  }
  return n
}

function probe_difference(a, b,    x, y, nx, ny, n, i, value) {
  nx = split(a, x, ",")
  ny = split(b, y, ",")
  n = nx > ny ? nx : ny
  value = 0
  for (i = 1; i <= n; i++)
    value = value * 65536 + (nx - n + i >= 1 ? probe_value(x[nx - n + i]) : 0) - (ny - n + i >= 1 ? probe_value(y[ny - n + i]) : 0)
  return value
}

function probe_line(text,    rest, value) {
  sub(/\r$/, "", text)
  if (text ~ /^First location on stack: [^ ]+$/) {
    probe_first = substr(text, 26)
    return probe_is_address(probe_first) ? "start" : ""
  }
  if (text !~ /^Iteration = +-?[0-9]+:  Stack Top\/Bottom\/Bytes: [^ ]+  [^ ]+  -?[0-9]+$/) return ""
  rest = substr(text, 13)
  probe_level = substr(rest, 1, index(rest, ":") - 1) + 0
  split(substr(rest, index(rest, "Bytes: ") + 7), value, "  ")
  probe_top = value[1]; probe_bottom = value[2]; probe_bytes = value[3] + 0
  if (sprintf("Iteration = %3d:  Stack Top/Bottom/Bytes: %s  %s  %d", probe_level, probe_top, probe_bottom, probe_bytes) != text) return ""
  return probe_is_address(probe_top) && probe_is_address(probe_bottom) ? "level" : ""
}

function probe_magnitude(x) { return x < 0 ? -x : x }

function probe_run_begin() {
  probe_levels = -1
  probe_start = ""
  split("", probe_distance)
  split("", probe_bottom_of)
}

function probe_run(text,    kind, n) {
  kind = probe_line(text)
  sub(/\r$/, "", text)
  if (length(text) > 60) text = substr(text, 1, 57) "..."
  if (probe_levels < 0) {
    if (kind != "start") return "the start line \"First location on stack: ADDRESS\", found \"" text "\""
    probe_start = probe_first
    probe_levels = 0
    return ""
  }
  n = probe_levels
  if (kind == "start") return "level " n "'s line, found a second start line (two runs in one input?)"
  if (kind != "level") return "a level line \"Iteration = LEVEL:  Stack Top/Bottom/Bytes: TOP  BOTTOM  BYTES\", found \"" text "\""
  if (probe_level != n) return "level " n ", found level " probe_level " (two runs in one input?)"
  if (probe_top != probe_start) return "Top " probe_start ", the first location, found " probe_top " (two runs in one input?)"
  if (probe_top != "?" && probe_bottom != "?" && probe_difference(probe_top, probe_bottom) != probe_bytes)
    return "Bytes " probe_difference(probe_top, probe_bottom) " (Top minus Bottom), found " probe_bytes
  if (n == 0 && probe_bytes == 0) return "level 0's Bottom away from the first location, found a distance of 0"
  if (n > 0 && (probe_magnitude(probe_bytes) <= probe_magnitude(probe_distance[n - 1]) || (probe_bytes < 0) != (probe_distance[0] < 0)))
    return "a distance beyond level " (n - 1) "'s " probe_distance[n - 1] ", found " probe_bytes
  probe_distance[n] = probe_bytes
  probe_bottom_of[n] = probe_bottom
  probe_levels = n + 1
  return ""
}

fields == "step" {
  if (probe_line($0) != "level") next
  if (probe_level == 1) probe_step_from = probe_bytes
  if (probe_level == 2) { print probe_bytes - probe_step_from; exit }
  next
}

fields {
  kind = probe_line($0)
  if (kind == "start") print "start", probe_first
  else if (kind == "level") print "level", probe_level, probe_top, probe_bottom, probe_bytes
  else print "other"
}
