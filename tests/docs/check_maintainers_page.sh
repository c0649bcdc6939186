#!/bin/sh
# docs/maintainers.md gives each folder of the tree a row, and names no
# folder the tree lacks: the top-level folders (and .ci), cmake/toolchains,
# and every area of tests/.
set -u
# shellcheck source=../lib/harness.sh
. "$(dirname "$0")/../lib/harness.sh"
page=$root/docs/maintainers.md
cd "$root" || exit 1
# The folders as the page's tables name them: | `NAME/` | ...
sed -nE 's/^\| `([^`]+)\/` \|.*/\1/p' "$page" | sort -u >"$work/named"
{
  for dir in */ .ci/; do
    case $dir in build/) ;; *) [ -d "$dir" ] && echo "${dir%/}" ;; esac
  done
  echo cmake/toolchains
  for dir in tests/*/; do echo "${dir%/}"; done
} | sort -u >"$work/folders"
plan 2
missing=$(comm -23 "$work/folders" "$work/named" | tr '\n' ' ')
if [ -z "$missing" ]; then ok "every folder has a row"; else not_ok "docs/maintainers.md has no row for: $missing"; fi
gone=$(comm -13 "$work/folders" "$work/named" | tr '\n' ' ')
if [ -z "$gone" ]; then ok "every row names a folder of the tree"; else not_ok "docs/maintainers.md names folders the tree lacks: $gone"; fi
