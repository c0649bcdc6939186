#!/bin/sh
# Draws the stack, to scale, from runs of stack-probe: an SVG picture with
# the first location at the top, a box for each level's frame labelled with
# its level, distance and Bottom, the frame that did not fit, and the line
# at the limit.
#
#   stack-probe | sh tools/draw-stack.sh > run.svg    one run, from standard input
#   sh tools/draw-stack.sh -o run.svg run.txt          the same, into run.svg
#   sh tools/draw-stack.sh -o all.svg linux-arm64.txt windows-x86.txt ...
#                                                      runs side by side, each
#                                                      labelled with its file's
#                                                      name less .txt
#
#   -o FILE       write the drawing to FILE, replacing it only once the whole
#                 input has been read and found good
#   -l BYTES      the stack size the build sets (default 1048576); each level
#                 never uses a twentieth of it
#
# A line that is not the probe's, a run without a level line, an empty input
# or two runs in one input: one message naming the line and what was
# expected there, status 1, and no drawing written. Needs only a POSIX awk.
set -eu
here=$(dirname "$0")
output=
limit=1048576
usage() {
  echo "usage: sh tools/draw-stack.sh [-o FILE.svg] [-l BYTES] [RUN.txt...]" >&2
  exit 2
}
while getopts o:l: option; do
  case $option in
  o) output=$OPTARG ;;
  l) limit=$OPTARG ;;
  *) usage ;;
  esac
done
shift $((OPTIND - 1))
case $limit in '' | *[!0-9]* | 0*) usage ;; esac
# The share of the stack each level's never-used bytes hold, as the program
# states it.
share=$(sed -nE 's/^inline constexpr std::size_t BALLASTS_PER_STACK = ([0-9]+);$/\1/p' "$here/../probe/descend.hpp")
[ -n "$share" ] || { echo "draw-stack: probe/descend.hpp states no BALLASTS_PER_STACK" >&2; exit 1; }

# One name and one label per run: the file's name less its directory and
# .txt, or none for standard input.
names=
labels=
if [ "$#" -eq 0 ]; then
  names="standard input"
  labels=
else
  newline='
'
  for run in "$@"; do
    if [ ! -r "$run" ] || [ -d "$run" ]; then
      echo "draw-stack: cannot read $run" >&2
      exit 1
    fi
    if [ ! -s "$run" ]; then
      echo "draw-stack: $run, line 1: expected the start line \"First location on stack: ADDRESS\", found an empty input" >&2
      exit 1
    fi
    label=$(basename "$run" .txt)
    if [ -z "$names" ]; then
      names=$run labels=$label
    else
      names=$names$newline$run labels=$labels$newline$label
    fi
  done
fi

draw() {
  awk -v limit="$limit" -v share="$share" -v names="$names" -v labels="$labels" -f "$here/draw-stack.awk" "$@"
}
if [ -z "$output" ]; then
  draw "$@"
  exit
fi
# Into a file beside the output, moved into place only when whole.
scratch=$(mktemp "$output.XXXXXX")
trap 'rm -f "$scratch"' EXIT
draw "$@" >"$scratch"
chmod 644 "$scratch"
mv -f "$scratch" "$output"
trap - EXIT
