#!/bin/sh
# Draws the stack, to scale, from runs of stack-probe: an SVG picture with
# the first location at the top, a box for each level's frame labelled with
# its level, distance and Bottom, the frame that did not fit, and the line
# at the limit. Needs only a POSIX awk.
usage() {
  cat <<'USAGE'
usage: sh draw/draw-stack.sh [-o FILE.svg] [-l BYTES] [-t ADDRESS] [RUN.txt...]

Draws runs of stack-probe, to scale, as an SVG picture on standard output
(or into FILE.svg): the first location at the top, one box for each level's
frame, the frame that did not fit with its part past the limit line in red,
and the limit line: the stack size from the stack's top with -t, else the
stack size from the first location (the top's distance unknown). One run
is also drawn larger around its deepest frames.

  stack-probe | sh draw/draw-stack.sh > run.svg      one run, from standard input
  sh draw/draw-stack.sh -o run.svg run.txt           the same, into run.svg
  sh draw/draw-stack.sh -o all.svg arm64.txt x86.txt runs side by side, each
                                                      labelled with its file's
                                                      name less .txt

  -o FILE   write the drawing to FILE, replacing it only once every input
            has been read and found good
  -l BYTES  the stack size the build sets (its STACK_PROBE_RESERVATION);
            each level holds a twentieth of it that it never uses. Without
            -l the size is worked out from the run: the whole number of
            64 KiB whose twentieth, with the level's two 32-byte texts and
            less than 512 bytes for the call, makes the run's step. A run of
            one level, or of a size that is no whole number of 64 KiB, needs
            -l. An -l whose twentieth does not make the run's step is refused.
  -t ADDRESS  the stack's top, in hexadecimal (commas and 0x allowed), for
            one run: draws what lies between it and the first location
            (the arguments, the environment, the start-up's frames) and the
            limit line the stack size from the top, where the limit counts.
            With address randomisation off the top stays put:
              setarch -R cat /proc/self/maps | grep stack    its end, e.g.
                                                             7ffffffff000
              setarch -R stack-probe | sh draw/draw-stack.sh -t 7ffffffff000
  -h, --help  this text

Reads the probe's own lines: the start line, then level lines 0, 1, 2, ...
in order. Refuses, with one line on standard error naming the input, the
line and what was expected there, status 1 and no drawing written: a line
that is not the probe's, a run without a level line, an empty input, two
runs in one input, and a stack size that the run contradicts.
USAGE
}
set -eu
here=$(dirname "$0")
output=
limit=
top=
# A wrong use: what is wrong, then the usage line; status 2.
wrong_use() {
  echo "draw-stack: $1; sh draw/draw-stack.sh --help says how to use it" >&2
  usage | head -n 1 >&2
  exit 2
}
for argument in "$@"; do
  case $argument in
  -h | --help) usage; exit 0 ;;
  --) break ;;
  esac
done
while getopts :o:l:t: option; do
  case $option in
  o) output=$OPTARG ;;
  l)
    case $OPTARG in '' | *[!0-9]* | 0*) wrong_use "-l takes the stack size in bytes, a whole number: found \"$OPTARG\"" ;; esac
    limit=$OPTARG
    ;;
  t)
    case $OPTARG in '' | *[!0-9A-Fa-fxX,]*) wrong_use "-t takes the stack's top in hexadecimal: found \"$OPTARG\"" ;; esac
    top=$OPTARG
    ;;
  :) wrong_use "-$OPTARG needs a value" ;;
  *) wrong_use "there is no option -$OPTARG" ;;
  esac
done
shift $((OPTIND - 1))
# The share of the stack each level's never-used bytes hold, as the program
# states it; the stack size, -l or none (worked out from the runs).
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
  awk -v limit="$limit" -v stack_top="$top" -v share="$share" -v names="$names" -v labels="$labels" -f "$here/probe_lines.awk" -f "$here/draw-stack.awk" "$@"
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
