# Predicts how many levels a run of the probe reaches from the figures the
# kernel held for it while it ran, and checks the run against that.
#
#   awk [-v step=BYTES] [-v offset=BYTES] -f draw/probe_lines.awk \
#       -f tests/lib/predict_levels.awk FIGURES OUTPUT
#
# FIGURES is what tests/lib/held_run.sh writes (stack START END, limit SOFT HARD,
# page BYTES, status N); OUTPUT the probe's output of that run. The model:
# the stack may reach down to LOW, the lower of the mapping's start and its
# end less the soft limit (the kernel grows it no further); level K, whose
# level address is B(K) = B(0) - K * STEP, prints its line if the stack
# reaches NEED bytes below B(K), NEED being what one level takes below its
# level address: its own frame (STEP) and the deepest call it makes while it
# formats and prints, which is less than one page of 4096 bytes. So level K
# certainly fits where B(K) - LOW >= STEP + 4096 and certainly does not where
# B(K) - LOW < STEP; only a level that ends within that page of the limit
# can go either way. The run must end by SIGSEGV (status 139) with the
# levels that certainly fit, and at most that one besides.
#
# STEP is the distance between two levels' addresses, read from the output;
# a run that prints one level only needs it given, from another run of the
# same build.
#
# OFFSET, where given, predicts for level 0's address that many bytes below
# the top of the mapping, not where the run had it: what the same run would
# reach from another placement (the kernel places the stack's contents at a
# random offset below its top). The run is still held to its own placement.
#
# Prints one line: "N levels, predicted P" or "..., predicted P or P+1",
# with the bounds the run sets on NEED ("need M..X") and the bytes from the
# top of the mapping down to level 0's address ("offset D"), and sets the
# status 1 when the run differs from the prediction. A run of several can combine the
# need bounds of its runs (one build, one kernel, one NEED).
BEGIN { CALL_DEPTH = 4096 }
FILENAME == ARGV[1] {
  if ($1 == "stack") { start = probe_value($2); end = probe_value($3) }
  if ($1 == "limit") soft = $2
  if ($1 == "page") page = $2
  if ($1 == "status") status = $2
  next
}
probe_line($0) == "level" { bottom[levels++] = probe_value(probe_bottom) }
END {
  if (end == "" || soft == "" || status == "") { print "figures incomplete"; exit 1 }
  if (soft == "unlimited") { print "the probe ran with no stack limit"; exit 1 }
  if (levels >= 2) step = bottom[0] - bottom[1]
  else if (levels < 1 || step == "") { print levels " levels, and no step given"; exit 1 }
  if (step <= 0) { print "the level addresses do not fall"; exit 1 }
  low = end - soft
  if (start < low) low = start
  first = offset == "" ? bottom[0] : end - offset
  fits = 0
  maybe = 0
  for (k = 0; ; k++) {
    room = first - k * step - low
    if (room >= step + CALL_DEPTH) fits++
    else { if (room >= step) maybe = 1; break }
  }
  # The bounds on NEED: the last level printed had room for it, the next did not.
  need_max = bottom[0] - (levels - 1) * step - low
  need_min = need_max - step + 1
  printf "%d levels, predicted %d%s (step %d, need %d..%d, offset %d), status %d\n", levels, fits,
    maybe ? " or " fits + 1 : "", step, need_min, need_max, end - bottom[0], status
  if (status != 139) { print "the run did not end by SIGSEGV"; exit 1 }
  if (offset == "" && (levels < fits || levels > fits + maybe)) exit 1
}
