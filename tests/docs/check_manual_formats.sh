#!/usr/bin/env bash
# Holds the manual page's two line formats to the program's own: each is
# turned into a pattern (its bold text literal, each italic placeholder the
# value it stands for) that the first and the second line of a real run
# must match whole.
#
#   bash tests/docs/check_manual_formats.sh PAGE PROGRAM [EMULATOR...]
set -uo pipefail
page=$1
shift

# The pattern of the page's line that begins with the bold text $1.
pattern_of() {
  local line
  line=$(grep -m 1 -F "\\fB$1" "$page") || { echo "no line beginning \"$1\" in $page" >&2; return 1; }
  sed -E -e 's/\\fI([a-z]+)\\fP/@\1@/g' -e 's/\\f[BRP]//g' -e 's/\\-/-/g' \
    -e 's/[]\\.*^$+?(){}|[]/\\&/g' \
    -e 's/@level@/ *[0-9]+/g' -e 's/@(address|top|bottom)@/[0-9A-F,]+/g' -e 's/@bytes@/-?[0-9]+/g' \
    <<<"$line"
}

start=$(pattern_of "First location") && level=$(pattern_of "Iteration") || exit 1
run=$("$@" 2>/dev/null | head -n 2)
failed=0
for i in 1 2; do
  pattern=$([ "$i" -eq 1 ] && echo "$start" || echo "$level")
  line=$(sed -n "${i}p" <<<"$run")
  if ! grep -Exq -- "$pattern" <<<"$line"; then
    echo "FAIL line $i of a run, \"$line\", does not match the page's \"$pattern\""
    failed=1
  fi
done
[ "$failed" -ne 0 ] || echo "ok: the page's formats match a run's first two lines"
exit "$failed"
