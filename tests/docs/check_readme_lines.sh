#!/usr/bin/env bash
# Runs each shell line of the README's ```sh blocks, and of those of the
# sections a newcomer goes on to (below), in order, the way a user would:
# in a fresh copy of the source tree, each line by bash in the copy's top
# directory. Stops at the first line that fails.
#
#   bash tests/docs/check_readme_lines.sh
#
# A line passes when it ends with status 0, or, when its last command runs
# the probe, when the run prints level lines and ends in the fault (139 for
# a Linux program, 253 for a Windows one). A line that another test runs
# (the whole suite, the install, the release) is not run here: it is named,
# with that test, and is no result of this one.
set -uo pipefail
# shellcheck source=../lib/harness.sh
. "$(dirname "$0")/../lib/harness.sh"

# Why a line is not run here, or nothing when it is.
reason_to_skip() {
  case $1 in
  *tests/run-all.sh*) echo "it runs every test of every configuration, this one among them" ;;
  *"cmake --install"*" /usr"*) echo "it installs into the system (root, and a machine of its own): the bare-machine run does it" ;;
  "man stack-probe") echo "it reads the manual page that the line before installs" ;;
  *tools/dist.sh* | *tests/release/check-dist.sh*) echo "it builds every release artefact: the artefacts configuration's own tests do it" ;;
  esac
}

# The pages whose sh blocks a user runs as written: FILE, or FILE|HEADING
# for the blocks under that "## " heading alone. Each must give a line: a
# page or heading that gives none is a line that fails.
pages='README.md
docs/stack-limit.md
docs/targets.md|## Building and running one target
docs/releases.md|## Installing from a build tree'

# The shell lines of those sh blocks, in order.
readme_lines() {
  printf '%s\n' "$pages" | while IFS='|' read -r file heading; do
    [ -f "$root/$file" ] || { echo "missing page $file" >&2; echo "false # $file is missing"; continue; }
    awk -v heading="$heading" '/^## / && heading != "" { inside_section = ($0 == heading) }
         heading == "" { inside_section = 1 }
         /^```sh$/ { inside = inside_section; next }
         /^```/ { inside = 0; next }
         inside && !/^[[:space:]]*(#|$)/ { print; count++ }
         END { if (!count) print "false # no sh block in " FILENAME (heading != "" ? " under " heading : "") }' "$root/$file"
  done
}

# A fresh copy of the tree: in a git clone the files git knows of, as a
# clone would have them, with what is changed and not yet committed; in a
# tree unpacked from the release tarball the files it lists.
copy=$work/stack-probe
mkdir -p "$copy"
if [ -e "$root/.git" ]; then
  (cd "$root" && git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf -)
else
  (cd "$root" && tar -T .source-files -cf -)
fi | tar -xf - -C "$copy"

readme_lines >"$work/lines"
runs=0
while IFS= read -r line; do
  [ -n "$(reason_to_skip "$line")" ] || runs=$((runs + 1))
done <"$work/lines"
[ "$runs" -gt 0 ] || { not_ok "the README shows no shell line to run"; exit 1; }
plan "$runs"
number=0
while IFS= read -r line; do
  number=$((number + 1))
  reason=$(reason_to_skip "$line")
  if [ -n "$reason" ]; then
    echo "# not run here, line $number: $line ($reason)"
    continue
  fi
  log=$work/line-$number.log
  started=$SECONDS
  (cd "$copy" && bash -c "$line"; exit $?) >"$log" 2>&1 </dev/null
  status=$?
  seconds=$((SECONDS - started))
  want=0
  case $line in
  *stack-probe.exe | *"tools/run.sh windows-"*) want=253 ;;
  *stack-probe | *"tools/run.sh "*) want=139 ;;
  esac
  if [ "$status" -eq "$want" ] &&
    { [ "$want" -eq 0 ] || awk -v fields=1 -f "$root/draw/probe_lines.awk" "$log" | grep -q '^level '; }; then
    ok "line $number: $line (status $status, $seconds s)"
  else
    [ "$want" -eq 0 ] && wanted="status 0" || wanted="status $want after level lines"
    not_ok "line $number: $line: status $status; wanted $wanted. The end of its output:"
    tail -n 15 "$log" | sed 's/^/    /'
    exit 1
  fi
done <"$work/lines"
