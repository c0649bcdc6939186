#!/usr/bin/env bash
# Runs tools/setup.sh against stand-ins for dpkg-query, dpkg, apt-get and id,
# with a small package list, and checks what it says and which commands it
# calls: nothing when all is installed, a message and no install for a user
# who is not root, the groups announced and apt called for root, apt's
# failure passed on.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

mkdir -p "$work/tools" "$work/bin" "$work/cmake"
cp "$root/tools/setup.sh" "$root/tools/targets.sh" "$work/tools/"
cat >"$work/cmake/targets.txt" <<'EOF'
Target: windows-x86
Packages: windows-x86

Target: linux-arm64
Packages: linux-arm64
EOF
cat >"$work/tools/debian-packages.txt" <<'EOF'
# a comment
[build] building
cmake g++

[windows-x86] the Windows target
wine wine32:i386

[linux-arm64] the arm64 target
g++-aarch64-linux-gnu qemu-user
EOF

# Each stand-in logs its call; INSTALLED lists the installed packages,
# FOREIGN the foreign architectures, USER_ID the user, APT_FAILS makes
# apt-get install fail.
cat >"$work/bin/dpkg-query" <<'EOF'
#!/bin/sh
for p in $INSTALLED; do [ "$p" = "$3" ] && { printf 'ii '; exit 0; }; done
exit 1
EOF
cat >"$work/bin/dpkg" <<'EOF'
#!/bin/sh
echo "dpkg $*" >>"$CALLS"
[ "$1" = --print-foreign-architectures ] && printf '%s\n' $FOREIGN
exit 0
EOF
cat >"$work/bin/apt-get" <<'EOF'
#!/bin/sh
echo "apt-get $*" >>"$CALLS"
[ "$1" = install ] && [ -n "${APT_FAILS:-}" ] && { echo "E: Unable to locate package" >&2; exit 100; }
exit 0
EOF
printf '#!/bin/sh\necho "$USER_ID"\n' >"$work/bin/id"
chmod +x "$work/bin/"*

# check NAME TASK USER_ID INSTALLED FOREIGN APT_FAILS STATUS OUTPUT_PATTERN CALLS_PATTERN
check() {
  local name=$1 task=$2 user=$3 installed=$4 foreign=$5 fails=$6 want_status=$7 want_output=$8 want_calls=$9
  : >"$work/calls"
  local output status
  output=$(PATH="$work/bin:$PATH" CALLS="$work/calls" INSTALLED="$installed" FOREIGN="$foreign" \
    USER_ID="$user" APT_FAILS="$fails" bash "$work/tools/setup.sh" "$task" 2>&1)
  status=$?
  local calls
  calls=$(grep -v -- '--print-foreign-architectures' "$work/calls" | tr '\n' '|')
  local problems=""
  [ "$status" -eq "$want_status" ] || problems+=" status $status, not $want_status;"
  grep -qE "$want_output" <<<"$(tr "\n" " " <<<"$output" | sed "s/ $//")" || problems+=" output lacks /$want_output/;"
  [[ $calls =~ ^$want_calls$ ]] || problems+=" calls were '$calls', not /$want_calls/;"
  if [ -n "$problems" ]; then
    echo "FAIL $name:$problems"
    sed 's/^/    /' <<<"$output"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

all="cmake g++ wine wine32:i386 g++-aarch64-linux-gnu qemu-user"
check all_there_as_root test 0 "$all" i386 "" 0 '^$' ''
check all_there_as_user test 1000 "$all" i386 "" 0 '^$' ''
check run_needs_only_its_group run 1000 "cmake g++" "" "" 0 '^$' ''
check user_is_told_what_and_how test 1000 "cmake g++-aarch64-linux-gnu qemu-user" "" "" 1 \
  '1 package for building: g\+\+ .*2 packages for the Windows target: wine wine32:i386 .*dpkg --add-architecture i386 && apt-get update && apt-get install -y g\+\+ wine wine32:i386' ''
check root_installs_the_missing test 0 "cmake wine32:i386 g++-aarch64-linux-gnu qemu-user" i386 "" 0 \
  'installing 1 package for building: g\+\+.*installing 1 package for the Windows target: wine' \
  'apt-get update\|apt-get install -y g\+\+ wine\|'
check root_adds_i386_first test 0 "cmake g++ g++-aarch64-linux-gnu qemu-user" "" "" 0 'installing 2 packages for the Windows target' \
  'dpkg --add-architecture i386\|apt-get update\|apt-get install -y wine wine32:i386\|'
check apt_failure_is_passed_on run 0 "" "" yes 100 'Unable to locate package' \
  'apt-get update\|apt-get install -y cmake g\+\+\|'
check unknown_task_is_refused bogus 0 "" "" "" 2 'usage' ''
check target_installs_build_and_its_group_only linux-arm64 0 "cmake" "" "" 0 \
  'installing 1 package for building: g\+\+ .*installing 2 packages for the arm64 target: g\+\+-aarch64-linux-gnu qemu-user$' \
  'apt-get update\|apt-get install -y g\+\+ g\+\+-aarch64-linux-gnu qemu-user\|'
check target_all_there linux-arm64 1000 "cmake g++ g++-aarch64-linux-gnu qemu-user" "" "" 0 '^$' ''
check unknown_target_names_the_targets linux-vax 0 "" "" "" 2 \
  'no target is named linux-vax; the targets are: windows-x86 linux-arm64$' ''

[ "$failures" -eq 0 ]
