#!/usr/bin/env bash
# Shows tests/release/check-build-log.sh a build log made here for this
# machine's flags (dpkg-buildflags with hardening=+all), as CMake writes a
# package build's compile and link lines, and that log doctored one fault
# at a time: it must pass the first and fail each of the others, naming
# what is wrong.
#
#   bash tests/release/check_build_log_checker.sh
set -uo pipefail
# shellcheck source=../lib/harness.sh
. "$(dirname "$0")/../lib/harness.sh"
arch=$(dpkg --print-architecture)
flags() { env -u DEB_BUILD_OPTIONS DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
cxxflags=$(flags CXXFLAGS) cppflags=$(flags CPPFLAGS) ldflags=$(flags LDFLAGS)
cat >"$work/good.log" <<LOG
dpkg-buildpackage: info: source package stack-probe
dpkg-buildpackage: info: host architecture $arch
cd /build/obj/probe && /usr/bin/c++ -DNDEBUG -I/build/probe $cxxflags $cppflags -O2 -fPIE -std=gnu++20 -o main.cpp.o -c /build/probe/main.cpp
/usr/bin/c++ $cxxflags $cppflags -O2 $ldflags -fPIE -pie main.cpp.o -o stack-probe
LOG
# NAME|SED SCRIPT THAT PLANTS THE FAULT|STATUS|TEXT THE OUTPUT HOLDS
cat >"$work/cases" <<'EOF2'
the log as a package build writes it||0|the flags of hardening=+all for $arch on every compile and link line
a -Werror inside a compile line|3s/ -std=/ -Werror -std=/|1|not ok 2 - case.log: a package build with -Werror
a -Werror at a compile line's end|3s/$/ -Werror/|1|not ok 2 - case.log: a package build with -Werror
a -Werror at a link line's end|4s/$/ -Werror/|1|not ok 2 - case.log: a package build with -Werror
a compile line without the stack protector|3s/ -fstack-protector-strong//|1|did not get the flags of hardening=+all
a link line without LDFLAGS|4s/ -Wl,-z,now//|1|did not get the flags of hardening=+all
LDFLAGS only after a link flag of the project's|4s/ -O2 -Wl,/ -O2 -Wl,--as-needed -Wl,/|1|did not get the flags of hardening=+all
no link line|4d|1|no compile or no link line found
a test's output naming -Werror|2a 147: ok 3 - a -Werror at a compile line's end|0|the flags of hardening=+all for $arch on every compile and link line
EOF2
plan "$(wc -l <"$work/cases")"
while IFS='|' read -r case plant wanted text; do
  text=${text//\$arch/$arch}
  sed -e "$plant" "$work/good.log" >"$work/case.log"
  output=$(bash "$root/tests/release/check-build-log.sh" "$work/case.log" "$arch" 2>&1)
  status=$?
  if [ "$status" -eq "$wanted" ] && grep -qF -- "$text" <<<"$output"; then
    ok "$case"
  else
    not_ok "$case: status $status (not $wanted), or no '$text' in:"
    sed 's/^/    /' <<<"$output"
  fi
done <"$work/cases"
