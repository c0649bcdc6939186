#!/bin/sh
# A page's "## Contents" lists its "## " headings, each once, in order,
# each linked to its heading's anchor (as GitHub makes it: lower case,
# punctuation dropped, spaces as hyphens). Every page of docs/ with one.
set -u
# shellcheck source=../lib/harness.sh
. "$(dirname "$0")/../lib/harness.sh"
grep -l '^## Contents$' "$root"/docs/*.md >"$work/pages"
[ -s "$work/pages" ] || { not_ok "no page of docs/ has a Contents"; exit 1; }
plan "$(wc -l <"$work/pages")"
while read -r page; do
  name=docs/${page##*/}
  awk '/^## / && $0 != "## Contents" { print }' "$page" | sed 's/^## //' |
    awk '{ a = tolower($0); gsub(/[^a-z0-9_ -]/, "", a); gsub(/ /, "-", a); printf "- [%s](#%s)\n", $0, a }' >"$work/wanted"
  awk '/^## / { inside = ($0 == "## Contents"); next } inside && /^- \[/' "$page" >"$work/listed"
  if cmp -s "$work/wanted" "$work/listed"; then
    ok "$name: its Contents list its $(wc -l <"$work/wanted") headings"
  else
    not_ok "$name: its Contents and its headings differ: $(diff "$work/listed" "$work/wanted" | grep '^[<>]' | tr '\n' ' ')"
  fi
done <"$work/pages"
