#!/bin/sh
# Renders a manual page with every warning on; fails if groff says anything.
# check_manual.sh PAGE
set -u
# shellcheck source=../lib/harness.sh
. "$(dirname "$0")/../lib/harness.sh"
need groff groff-base
plan 1
warnings=$(groff -man -ww -z "$1" 2>&1)
status=$?
if [ "$status" -ne 0 ] || [ -n "$warnings" ]; then
  not_ok "groff -man -ww on $1: status $status"
  printf '%s\n' "$warnings" | sed 's/^/    /'
else
  ok "groff -man -ww renders $1 without a word"
fi
