#!/bin/sh
# Runs a Windows program under Wine for the tests: wine-run.sh PREFIX PROGRAM [ARG...]
# The prefix is made on first use, once even when several tests start together.
# Wine's crash debugger is turned off, so that an unhandled fault ends the
# program with the fault's code and writes no report, and Wine's own messages
# are silenced.
set -eu
WINEPREFIX=$1
shift
export WINEPREFIX
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winedbg.exe=d;mscoree=d;mshtml=d"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  flock "$WINEPREFIX.lock" sh -c '[ -f "$WINEPREFIX/system.reg" ] || { wineboot -i && wineserver -w; } >/dev/null 2>&1'
fi
exec wine "$@"
