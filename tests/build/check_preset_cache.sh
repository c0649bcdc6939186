#!/bin/sh
# Holds a build tree made by a preset to what the preset's name promises,
# reading what the build does (its CMakeCache.txt and the compile command of
# probe/descend.cpp in compile_commands.json), not the preset:
# - the compiler: gcc-* and clang-* natively, a cross target's Compiler in
#   cmake/targets.txt;
# - -ON in the name: the last optimisation flag descend is compiled with;
# - -lto: link-time optimisation on, and compiled for it; none without;
# - sanitize: AddressSanitizer and UndefinedBehaviorSanitizer; none without.
# The preset is the build tree's folder name; a tree of no preset is a skip.
#
#   sh tests/build/check_preset_cache.sh BUILD_DIR
set -u
# shellcheck source=../lib/harness.sh
. "$(dirname "$0")/../lib/harness.sh"
tree=$1
name=$(basename "$tree")
cache=$tree/CMakeCache.txt
fail() { echo "$name: $*" >>"$work/problems"; }

cached() { sed -n "s/^$1:[A-Z]*=//p" "$cache"; }

if ! grep -q "\"name\": \"$name\"," "$root/CMakePresets.json"; then
  skip "$tree is no preset's build tree: nothing to hold it to"
fi
# One result for each of the four things a name states.
plan 4
# check WHAT: ok WHAT if nothing was found wrong since the last check.
check_part() {
  if [ -s "$work/problems" ]; then not_ok "$1: $(tr '\n' ';' <"$work/problems")"; else ok "$1"; fi
  rm -f "$work/problems"
}

command=$(grep -E '"command": .*probe/descend[.]cpp' "$tree/compile_commands.json" | head -n 1)
[ -n "$command" ] || { not_ok "$name: no compile command of probe/descend.cpp in $tree/compile_commands.json"; exit 1; }

# The compiler.
case $name in
gcc-*) want=GNU ;;
clang-* | sanitize | checks) want=Clang ;;
*)
  target=${name%-release}
  compiler=$(sh "$root/tools/targets.sh" Compiler "$target" 2>/dev/null) || compiler=
  case $compiler in gcc) want=GNU ;; clang) want=Clang ;; *) want= ;; esac
  ;;
esac
id=$(cached CMAKE_CXX_COMPILER_ID)
[ -z "$id" ] && id=$(grep -o 'CMAKE_CXX_COMPILER_ID "[A-Za-z]*"' "$tree"/CMakeFiles/*/CMakeCXXCompiler.cmake | head -n 1 | cut -d'"' -f2)
[ -z "$want" ] || [ "$id" = "$want" ] || fail "built with $id, not $want"
check_part "the compiler, $id${want:+, is $want}"

# The optimisation level.
level=$(echo "$name" | grep -oE -- '-O[0-3s]' | head -n 1)
if [ -n "$level" ]; then
  last=$(echo "$command" | grep -oE -- ' -O[0-3sz]?( |$)' | tail -n 1 | tr -d ' ')
  [ "$last" = "$level" ] || fail "descend is compiled with ${last:-no -O flag}, not $level"
fi
check_part "the optimisation level${level:+, $level}"

# Link-time optimisation.
ipo=$(cached CMAKE_INTERPROCEDURAL_OPTIMIZATION)
case $name in
*-lto | *-lto-*)
  [ "$ipo" = ON ] || fail "CMAKE_INTERPROCEDURAL_OPTIMIZATION is '${ipo}', not ON"
  echo "$command" | grep -qE -- ' -flto' || fail "descend is not compiled for link-time optimisation"
  ;;
*)
  echo "$command" | grep -qE -- ' -flto' && fail "descend is compiled for link-time optimisation"
  ;;
esac
check_part "link-time optimisation${ipo:+ $ipo}"

# The sanitizers.
case $name in
sanitize*)
  [ "$(cached STACK_PROBE_SANITIZE)" = ON ] || fail "STACK_PROBE_SANITIZE is not ON"
  for flag in address undefined; do
    echo "$command" | grep -qE -- "-fsanitize=([a-z,]*,)?$flag" || fail "descend is compiled without -fsanitize=$flag"
  done
  ;;
*)
  echo "$command" | grep -qE -- '-fsanitize=' && fail "descend is compiled with a sanitizer"
  ;;
esac

check_part "the sanitizers"
