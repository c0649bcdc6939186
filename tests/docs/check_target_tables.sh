#!/bin/sh
# docs/targets.md's tables of targets are the list's: the table of how each
# target runs here names every target of cmake/targets.txt once, and the
# Figures table with the table of clang builds does too, a row for each of
# its compilers and none twice. A target added to
# the list, or taken from it, must be added to or taken from each.
set -u
# shellcheck source=../lib/harness.sh
. "$(dirname "$0")/../lib/harness.sh"
page=$root/docs/targets.md
sh "$root/tools/targets.sh" | sort >"$work/list"
[ -s "$work/list" ] || { not_ok "tools/targets.sh lists no target"; exit 1; }
# The first column's `NAME` of each table row under the headings given.
names_under() {
  awk -v headings="$1" '
    /^## / { inside = index("|" headings "|", "|" substr($0, 4) "|") > 0; next }
    inside && /^\| `[^`]+` \|/ { split($0, cell, "`"); print cell[2] }' "$page" | sort
}
# The first table of the page, before its first heading but the contents:
# the table of runs.
awk '/^## / && $0 != "## Contents" { exit } /^\| `[^`]+` \|/ { split($0, cell, "`"); print cell[2] }' "$page" | sort >"$work/runs"
# The figures tables have a row for each target and compiler: each target
# is there, with no compiler twice.
awk '/^## / { inside = ($0 == "## Figures" || $0 == "## Clang builds of the cross targets"); next }
     inside && /^\| `[^`]+` \|/ { split($0, cell, "|"); gsub(/[` ]/, "", cell[2]); gsub(/^ +| +$/, "", cell[3]); print cell[2] " " cell[3] }' "$page" |
  sort >"$work/figure-rows"
cut -d ' ' -f 1 "$work/figure-rows" | sort -u >"$work/figures"
uniq -d "$work/figure-rows" | sed 's/^/twice: /' >>"$work/figures"
plan 2
for table in runs figures; do
  case $table in
  runs) what="the table of how each target runs here" ;;
  figures) what="the Figures and clang builds tables" ;;
  esac
  if cmp -s "$work/list" "$work/$table"; then
    ok "$what: each target of the list once"
  else
    not_ok "$what and the list differ: $(diff "$work/list" "$work/$table" | grep '^[<>]' | sed 's/^</missing/; s/^>/not in the list or twice:/' | tr '\n' ' ')"
  fi
done
