#!/usr/bin/env bash
# Holds the build to what a distribution's build flags choose: configured
# in scratch trees under flags as Debian's and Fedora's packages give them
# (CXXFLAGS, and the Release build type's own flags as their CMake helpers
# set them), descend's compile command keeps the distribution's
# _FORTIFY_SOURCE level and optimisation, and link-time optimisation asked
# for in CXXFLAGS is found: the program's link states its frames.
#
#   bash tests/build/check_distribution_flags.sh
set -uo pipefail
# shellcheck source=../lib/harness.sh
. "$(dirname "$0")/../lib/harness.sh"

# The words of descend's compile command in a configured tree.
descend_command() {
  sed -nE '/"command": .*descend\.cpp/{s/.*"command": "//;s/",?$//;p}' "$1/compile_commands.json" | head -n 1
}

# case NAME CXXFLAGS RELEASE_FLAGS WANTED UNWANTED [LINK_WANTED]: the
# command holds every word of WANTED (|-separated), none of UNWANTED, and
# the program's link LINK_WANTED (with a "!" before it: not).
case_of() {
  local name=$1 cxxflags=$2 release=$3 wanted=$4 unwanted=$5 link=${6:-}
  local tree=$work/$name args=(-DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Release) output command word bad=0
  [ -z "$release" ] || args+=("-DCMAKE_CXX_FLAGS_RELEASE=$release")
  if ! output=$(env CXXFLAGS="$cxxflags" cmake -S "$root" -B "$tree" "${args[@]}" 2>&1); then
    not_ok "$name: the configuration stopped"
    tail -n 10 <<<"$output" | sed 's/^/    /'
    return
  fi
  command=" $(descend_command "$tree") "
  local IFS='|'
  for word in $wanted; do
    [[ $command == *" $word "* ]] || { echo "# descend is compiled without $word: $command"; bad=1; }
  done
  for word in $unwanted; do
    [[ $command != *" $word "* ]] || { echo "# descend is compiled with $word: $command"; bad=1; }
  done
  if [ -n "$link" ] && [ "${link#!}" = "$link" ] && ! grep -qF -- "$link" "$tree/probe/CMakeFiles/stack-probe.dir/link.txt"; then
    echo "# the program is linked without $link: $(cat "$tree/probe/CMakeFiles/stack-probe.dir/link.txt")"
    bad=1
  elif [ "${link#!}" != "$link" ] && grep -qF -- "${link#!}" "$tree/probe/CMakeFiles/stack-probe.dir/link.txt"; then
    echo "# the program is linked with ${link#!}: $(cat "$tree/probe/CMakeFiles/stack-probe.dir/link.txt")"
    bad=1
  fi
  if [ "$bad" -eq 0 ]; then ok "$name"; else not_ok "$name"; fi
}

gnu=no
! "${CXX:-c++}" --version 2>/dev/null | grep -q 'Free Software Foundation' || gnu=yes
plan 4
[ "$gnu" = no ] || plan 2
# No flags of a distribution's: the build's own level 2, at -O2.
case_of plain "" "" "-O2|-D_FORTIFY_SOURCE=2" "-U_FORTIFY_SOURCE"
# Fedora's level 3 stands: nothing after it sets 2.
case_of fortify-3 "-O2 -Wp,-U_FORTIFY_SOURCE,-D_FORTIFY_SOURCE=3" "" \
  "-Wp,-U_FORTIFY_SOURCE,-D_FORTIFY_SOURCE=3" "-D_FORTIFY_SOURCE=2|-U_FORTIFY_SOURCE"
# A distribution's flags that ask for no checked functions: none added.
case_of fortify-none "-O2 -U_FORTIFY_SOURCE" "" "-U_FORTIFY_SOURCE" "-D_FORTIFY_SOURCE=2"
# Debian's noopt, the Release flags as debian/rules gives them under it: -O0
# and no level of the build's own.
noopt_release=$(cd "$root" && DEB_BUILD_OPTIONS=noopt make -s -f debian/rules \
  --eval 'print-configure-flags: ; @echo $(configure_flags)' print-configure-flags 2>&1)
case $noopt_release in
*-DCMAKE_CXX_FLAGS_RELEASE=*)
  noopt_release=${noopt_release#*-DCMAKE_CXX_FLAGS_RELEASE=}
  case_of noopt "-g -O0" "${noopt_release%% *}" "-O0" "-O2|-D_FORTIFY_SOURCE=2"
  ;;
*)
  not_ok "noopt: debian/rules sets no Release flags under noopt: $noopt_release"
  ;;
esac
# Fedora's and Ubuntu's link-time optimisation in the flags: the link writes
# the frames' statement (gcc's -fstack-usage at the link).
if [ "$gnu" = yes ]; then
  case_of lto-in-cxxflags "-O2 -flto=auto -ffat-lto-objects" "" "-flto=auto" "" "-fstack-usage"
  # The last of -flto and -fno-lto counts: no link-time optimisation.
  case_of lto-then-no-lto "-O2 -flto=auto -fno-lto" "" "-fno-lto" "" "!-fstack-usage"
fi
