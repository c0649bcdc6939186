#!/usr/bin/env bash
# Builds from the release tarball alone, as a distribution would. It unpacks
# dist/'s tarball in a new folder outside any git clone and runs there the
# README's first Quick start line, the native gcc configuration's build and
# tests (tests/run-all.sh gcc-O2), tools/dist.sh and tests/release/check-dist.sh;
# then tests/release/check-dist.sh of the source tree. Each tree's artefacts are
# compared with the other's, and no step may print a git error.
#
#   distcheck.sh     (after tools/dist.sh in the source tree)
set -uo pipefail
root=$(cd -P "$(dirname "$0")/.." && pwd)
version=$(sed -nE 's/^[[:space:]]*VERSION[[:space:]]+([0-9][0-9.]*)[[:space:]]*$/\1/p' "$root/CMakeLists.txt" | head -n 1)
tarball=$root/dist/stack-probe-$version.tar.gz
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

[ -f "$tarball" ] || { echo "FAIL: no $tarball; run tools/dist.sh"; exit 1; }
tar -xzf "$tarball" -C "$work" || { echo "FAIL: tar -xzf $tarball"; exit 1; }
tree=$work/stack-probe-$version
dir=$tree
while [ "$dir" != / ]; do
  [ ! -e "$dir/.git" ] || { echo "FAIL: $dir/.git lies above the unpacked tarball"; exit 1; }
  dir=$(dirname "$dir")
done

# step NAME WANTED_STATUS COMMAND...: runs COMMAND in DIR (the tarball tree
# unless set), its output in NAME.log; the status must be WANTED_STATUS and
# the output free of git's complaints.
step() {
  local name=$1 wanted=$2 started=$SECONDS status
  shift 2
  (cd "${DIR:-$tree}" && "$@") >"$work/$name.log" 2>&1
  status=$?
  echo "$name: status $status, $((SECONDS - started)) s"
  if [ "$status" -ne "$wanted" ]; then
    tail -n 40 "$work/$name.log"
    fail "$name ended with status $status, not $wanted"
  fi
  if grep -E '^(fatal|error|warning): .*git|not a git repository' "$work/$name.log"; then
    fail "$name printed a git error"
  fi
}

# The Quick start's first line builds the probe and runs it into the fault.
quick_start=$(awk '/^## Quick start/ { in_section = 1 } in_section && /^```/ { if (++fences == 2) exit; next }
  in_section && fences == 1 { print; exit }' "$tree/README.md")
[ -n "$quick_start" ] || fail "no Quick start line in README.md"
step quick-start 139 bash -c "$quick_start"
awk -v fields=1 -f "$tree/draw/probe_lines.awk" "$work/quick-start.log" | grep -q '^start ' ||
  fail "the Quick start's run printed no start line"

step gcc-O2 0 bash tests/run-all.sh gcc-O2
step dist 0 bash tools/dist.sh
cmp -s "$root/dist/SHA256SUMS" "$tree/dist/SHA256SUMS" ||
  fail "the tarball tree's SHA256SUMS differs from the source tree's:
$(diff "$root/dist/SHA256SUMS" "$tree/dist/SHA256SUMS")"
step check-dist-in-the-tarball-tree 0 bash tests/release/check-dist.sh "$root/dist"
DIR=$root step check-dist-in-the-source-tree 0 bash tests/release/check-dist.sh "$tree/dist"
exit "$failed"
