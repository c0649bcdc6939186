#!/bin/sh
# Renders a manual page with every warning on; fails if groff says anything.
# check_manual.sh PAGE
set -u
. "$(dirname "$0")/../lib/need_tool.sh"
need_tool groff groff-base
warnings=$(groff -man -ww -z "$1" 2>&1)
status=$?
if [ "$status" -ne 0 ] || [ -n "$warnings" ]; then
  printf '%s\n' "$warnings"
  exit 1
fi
