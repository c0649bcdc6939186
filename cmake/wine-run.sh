#!/bin/sh
# Runs a Windows program under Wine:
#
#   wine-run.sh PREFIX PROGRAM [ARG...]     in the Wine prefix PREFIX
#   wine-run.sh --shared PROGRAM [ARG...]   in the prefix that all build trees
#                                           share, in the user's cache directory
#
# PREFIX may be absolute or relative to the current directory. The prefix is
# made on first use, once even when several runs start together, as a 64-bit
# prefix, which runs 32-bit and 64-bit programs alike. Wine's crash debugger
# is turned off, so that an unhandled fault ends the program with the fault's
# code, and Wine's own messages are silenced; its one-line note of an
# unhandled fault still reaches standard error.
set -eu
if [ "$#" -lt 2 ]; then
  echo "usage: wine-run.sh PREFIX|--shared PROGRAM [ARG...]" >&2
  exit 2
fi
case $1 in
  --shared) WINEPREFIX=${XDG_CACHE_HOME:-${HOME:?is not set: no cache directory for the shared prefix}/.cache}/stack-probe/wine ;;
  /*) WINEPREFIX=$1 ;;
  *) WINEPREFIX=$PWD/$1 ;;
esac
shift
export WINEPREFIX
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winedbg.exe=d;mscoree=d;mshtml=d"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  flock "$WINEPREFIX.lock" sh -c '
    [ -f "$WINEPREFIX/system.reg" ] && exit 0
    echo "wine-run.sh: making the Wine prefix $WINEPREFIX (once; some 10 to 20 seconds)" >&2
    if ! { WINEARCH=win64 wineboot -i && wineserver -w; } >"$WINEPREFIX.log" 2>&1; then
      echo "wine-run.sh: could not make the Wine prefix; see $WINEPREFIX.log" >&2
      exit 1
    fi
    rm -f "$WINEPREFIX.log"'
fi
exec wine "$@"
