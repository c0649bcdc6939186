#!/bin/sh
# The build by hand that docs/checks.md shows (its block that runs g++)
# works as written, in a copy of the sources: it prints levels 0 and 1,
# and their step is the page's figure for -O2 where it names the compiler
# that runs here, or lies within the page's range where it does not.
# shellcheck source=../lib/harness.sh
. "$(dirname "$0")/../lib/harness.sh"
need g++ g++
plan 3
awk '/^```sh$/ { inside = 1; block = ""; next }
     inside && /^```$/ { inside = 0; if (block ~ /g\+\+ /) { printf "%s", block; exit } next }
     inside { block = block $0 "\n" }' "$root/docs/checks.md" >"$work/build.sh"
if grep -q '^g++ ' "$work/build.sh"; then ok "docs/checks.md shows the build by hand"; else not_ok "docs/checks.md shows no block that runs g++"; exit 1; fi
cp -R "$root/probe" "$root/text" "$root/platform" "$work/"
(cd "$work" && sh build.sh) >"$work/out" 2>&1
awk -v fields=1 -f "$root/draw/probe_lines.awk" "$work/out" | awk '$1 == "level" { print $2, $5 }' >"$work/levels"
if [ "$(cut -d' ' -f1 "$work/levels" | tr '\n' ' ')" = "0 1 " ]; then
  ok "it builds and prints levels 0 and 1"
else
  not_ok "it printed, not levels 0 and 1:"
  sed 's/^/    /' "$work/out"
  exit 1
fi
step=$(awk 'NR == 1 { d = $2 } NR == 2 { print $2 - d }' "$work/levels")
# The page's figure for the compiler that runs here, where it names it:
# "gcc 12 gives 52,576 at `-O0` and 52,560 at `-O2`".
version=$(g++ -dumpversion | cut -d. -f1)
want=$(tr -s ' \n' ' ' <"$root/docs/checks.md" |
  sed -nE "s/.*gcc $version gives [0-9,]+ at \`-O0\` and ([0-9,]+) at \`-O2\`.*/\1/p" | tr -d ,)
if [ -n "$want" ]; then
  check "gcc $version's step, $step, is the page's $want" [ "$step" -eq "$want" ]
else
  check "gcc $version's step, $step, lies within the page's 52,544 to 52,576 (it names no figure for gcc $version)" \
    sh -c '[ "$1" -ge 52544 ] && [ "$1" -le 52576 ]' step "$step"
fi
