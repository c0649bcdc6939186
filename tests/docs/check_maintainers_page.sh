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
# The tree's own files: what git knows of, or in a tree unpacked from the
# release tarball, what it lists; not what a build or a release made.
if [ -e .git ]; then git ls-files; else cat .source-files; fi >"$work/files"
{
  sed -n 's|^\([^/]*\)/.*|\1|p' "$work/files"
  grep '^cmake/toolchains/' "$work/files" | sed 's|^\(cmake/toolchains\)/.*|\1|'
  sed -n 's|^\(tests/[^/]*\)/.*|\1|p' "$work/files"
} | sort -u >"$work/folders"
plan 2
missing=$(comm -23 "$work/folders" "$work/named" | tr '\n' ' ')
if [ -z "$missing" ]; then ok "every folder has a row"; else not_ok "docs/maintainers.md has no row for: $missing"; fi
gone=$(comm -13 "$work/folders" "$work/named" | tr '\n' ' ')
if [ -z "$gone" ]; then ok "every row names a folder of the tree"; else not_ok "docs/maintainers.md names folders the tree lacks: $gone"; fi
