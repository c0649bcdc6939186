#!/usr/bin/env bash
# Holds cmake/wine-run.sh to its word with stand-ins for Wine's programs: a
# relative prefix is taken as one under the current directory; --shared
# names the one prefix in the user's cache directory; four runs that start
# together make the prefix once and say so in one line; a later run makes
# nothing and says nothing; the program's status comes back.
# check_wine_run.sh WINE_RUN
set -uo pipefail
# shellcheck source=../lib/harness.sh
. "$(dirname "$0")/../lib/harness.sh"
wine_run=$(realpath "$1")
plan 9
fail() { not_ok "$@"; }

# Stand-ins: wineboot makes the prefix slowly and counts how often it ran;
# wine reports the prefix it was given and ends with status 7.
mkdir -p "$work/bin"
cat >"$work/bin/wineboot" <<'EOF'
#!/bin/sh
echo made >>"$WINEPREFIX.made"
sleep 0.3
mkdir -p "$WINEPREFIX" && : >"$WINEPREFIX/system.reg"
EOF
cat >"$work/bin/wineserver" <<'EOF'
#!/bin/sh
EOF
cat >"$work/bin/wine" <<'EOF'
#!/bin/sh
echo "$WINEPREFIX $*"
exit 7
EOF
chmod +x "$work/bin/"*
export PATH=$work/bin:$PATH

mkdir -p "$work/tree"
cd "$work/tree" || exit 1
# Each run's process number as it starts: one that has ended by the time
# all four have started is still waited for, and its status kept.
runs=()
for i in 1 2 3 4; do
  "$wine_run" sub/prefix program.exe "arg $i" >"$work/out.$i" 2>"$work/err.$i" &
  runs+=("$!")
done
statuses=()
for run in "${runs[@]}"; do
  wait "$run"
  statuses+=("$?")
done
[ "${statuses[*]}" = "7 7 7 7" ] && ok "four runs at once: the program's status 7 each" || fail "statuses were ${statuses[*]}, not the program's 7"
grep -qx "$work/tree/sub/prefix program.exe arg 1" "$work/out.1" && ok "a relative prefix lies under the current directory" ||
  fail "wine was not run in the prefix under the current directory: $(cat "$work/out.1")"
made=$(wc -l <"$work/tree/sub/prefix.made")
[ "$made" -eq 1 ] && ok "four runs at once make the prefix once" || fail "four runs at once made the prefix $made times"
notes=$(cat "$work"/err.* | grep -c "making the Wine prefix $work/tree/sub/prefix")
[ "$notes" -eq 1 ] && ok "the note on making the prefix comes once" || fail "the note on making the prefix came $notes times"
[ "$(cat "$work"/err.* | wc -l)" -eq 1 ] && ok "nothing but that note on standard error" || fail "more than the note on standard error: $(cat "$work"/err.*)"

"$wine_run" sub/prefix program.exe >/dev/null 2>"$work/err.again"
[ ! -s "$work/err.again" ] && ok "a run in a made prefix says nothing" || fail "a run in a made prefix said: $(cat "$work/err.again")"
[ "$(wc -l <"$work/tree/sub/prefix.made")" -eq "$made" ] && ok "a run in a made prefix makes nothing" || fail "a run in a made prefix made it again"

shared=$(XDG_CACHE_HOME=$work/cache "$wine_run" --shared program.exe 2>/dev/null)
[ "$shared" = "$work/cache/stack-probe/wine program.exe" ] && ok "--shared runs in the cache directory's prefix" ||
  fail "--shared ran in the wrong prefix: $shared"
shared=$(env -u XDG_CACHE_HOME HOME="$work/home" "$wine_run" --shared program.exe 2>/dev/null)
[ "$shared" = "$work/home/.cache/stack-probe/wine program.exe" ] && ok "--shared without XDG_CACHE_HOME runs in ~/.cache's" ||
  fail "--shared without XDG_CACHE_HOME ran in the wrong prefix: $shared"
