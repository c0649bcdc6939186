#!/bin/sh
# Every shell file of the tree (a .sh, or a file whose first line names sh,
# dash or bash) parses under the shell its first line names, and a POSIX sh
# file under bash as well (so it does not depend on /bin/sh being dash);
# and shellcheck finds nothing at the level of a warning or above in it.
#
#   sh tests/checks/check_shell.sh [FILE...]    the tree's files, or FILE...
# shellcheck source=../lib/harness.sh
. "$(dirname "$0")/../lib/harness.sh"
need shellcheck shellcheck
cd "$root" || exit 1
if [ $# -eq 0 ]; then
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files
  else
    find . -path ./build -prune -o -path ./.git -prune -o -type f -print | sed 's|^\./||'
  fi | sort >"$work/files"
  while read -r file; do
    [ -f "$file" ] || continue
    case $file in
    *.sh) echo "$file" ;;
    *) head -n 1 "$file" | grep -qE '^#! *(/usr/bin/env +)?(/bin/|/usr/bin/)?(sh|dash|bash)( |$)' && echo "$file" ;;
    esac
  done <"$work/files" >"$work/shell"
else
  printf '%s\n' "$@" >"$work/shell"
fi
[ -s "$work/shell" ] || { not_ok "no shell file found under $root"; exit 1; }
plan "$(wc -l <"$work/shell")"
while read -r file; do
  case $(head -n 1 "$file") in
  *bash*) shells=bash ;;
  *) shells="dash bash" ;;
  esac
  problems=
  for shell in $shells; do
    "$shell" -n "$file" 2>"$work/parse" || problems="$problems$shell -n: $(head -n 2 "$work/parse" | tr '\n' ' ')"
  done
  shellcheck -S warning -f gcc "$file" >"$work/lint" 2>&1 || problems="$problems$(cat "$work/lint")"
  if [ -z "$problems" ]; then
    ok "$file"
  else
    not_ok "$file:"
    printf '%s\n' "$problems" | sed 's/^/    /'
  fi
done <"$work/shell"
