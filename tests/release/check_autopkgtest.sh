#!/bin/sh
# The autopkgtest's script on a real run of PROBE and on doctored copies of
# that run's output: it must pass the first and fail every copy.
#
#   sh tests/release/check_autopkgtest.sh PROBE
set -u
# shellcheck source=../lib/harness.sh
. "$(dirname "$0")/../lib/harness.sh"
cd "$root" || exit 1
probe=$(readlink -f "$1")
doctored="one_level_too_few one_level_too_many bottom_not_falling top_changed status_not_sigsegv"
plan $((1 + $(echo "$doctored" | wc -w)))
mkdir -p "$work/bin"
ln -s "$probe" "$work/bin/stack-probe"
if ! AUTOPKGTEST_TMP=$work PATH=$work/bin:$PATH sh debian/tests/run-to-the-fault >"$work/good.log" 2>&1; then
  not_ok "a real run fails the autopkgtest:"
  sed 's/^/    /' "$work/good.log"
  exit 1
fi
ok "a real run passes: $(tail -n 1 "$work/good.log")"
run=$work/run
step=$(awk -v fields=step -f draw/probe_lines.awk "$run/output")
# Makes the doctored copy NAME of the run.
doctor() {
  mkdir -p "$work/$1"
  cp "$run/figures" "$run/output" "$work/$1/"
  case $1 in
  one_level_too_few) sed -i '$d' "$work/$1/output" ;;
  one_level_too_many) # the figures of a stack one level smaller
    awk -v step="$step" '$1 == "limit" { $2 -= step } { print }' "$run/figures" >"$work/$1/figures" ;;
  bottom_not_falling) # level 2 at level 1's place
    level1=$(sed -n '3s/.*  \([^ ]*  [^ ]*\)$/\1/p' "$run/output")
    sed -i "4s/  [^ ]*  [^ ]*\$/  $level1/" "$work/$1/output" ;;
  top_changed) sed -i '3s/Bytes: \([0-9A-F]\)/Bytes: 1\1/' "$work/$1/output" ;;
  status_not_sigsegv) sed -i 's/^status .*/status 134/' "$work/$1/figures" ;;
  esac
}
for name in $doctored; do
  doctor "$name"
  if sh debian/tests/run-to-the-fault "$work/$name" >"$work/$name.log" 2>&1; then
    not_ok "$name: passed, but must fail"
  else
    ok "$name fails: $(tail -n 1 "$work/$name.log")"
  fi
done
