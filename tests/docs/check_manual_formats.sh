#!/usr/bin/env bash
# Holds the manual page's two line formats to the program's own: each is
# turned into a pattern (its bold text literal, each italic placeholder the
# value it stands for) that the first and the second line of a real run
# must match whole.
#
#   bash tests/docs/check_manual_formats.sh PAGE PROGRAM [EMULATOR...]
set -uo pipefail
# shellcheck source=../lib/harness.sh
. "$(dirname "$0")/../lib/harness.sh"
plan 2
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

start=$(pattern_of "First location") && level=$(pattern_of "Iteration") || { not_ok "the page's formats"; exit 1; }
run=$("$@" 2>/dev/null | head -n 2)
for i in 1 2; do
  pattern=$([ "$i" -eq 1 ] && echo "$start" || echo "$level")
  line=$(sed -n "${i}p" <<<"$run")
  if ! grep -Exq -- "$pattern" <<<"$line"; then
    not_ok "line $i of a run, \"$line\", does not match the page's \"$pattern\""
  else
    ok "line $i of a run matches the page's \"$pattern\""
  fi
done
