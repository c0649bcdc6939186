#!/usr/bin/env bash
# Runs tools/setup.sh with the real tools/debian-packages.txt against
# stand-ins for dpkg-query, dpkg, apt-get and id, and checks what it says and
# which commands it calls: nothing when all is installed, a message and no
# install for a user who is not root, the groups announced and apt called
# for root (waiting for another apt's lock), the architecture of a
# PACKAGE:ARCH added first, apt's failure passed on, --check installing
# nothing. dpkg-query is the real one, over a status file made for the
# package it is asked of, in each state dpkg can hold it in: only
# "installed" with no error flag counts as installed; half-installed,
# half-configured, unpacked, configuration files left, not installed, a
# failed installation and a package dpkg never saw do not.
set -u
# The scripts under test print their own words, in English whatever the
# locale; a locale this machine does not have would only add bash's warning
# about it to what they print.
export LC_ALL=C
root=$(cd "$(dirname "$0")/../.." && pwd)
list=$root/tools/debian-packages.txt
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

mkdir -p "$work/bin"
# STATUS lists "PACKAGE=STATE", STATE as dpkg abbreviates it (ii, hi, iH,
# iF, iU, rc, un, iHR) or "none" (dpkg never saw it); every other package
# has the state DEFAULT. FOREIGN lists the foreign architectures, USER_ID is
# the user, APT_FAILS makes apt-get install fail, LISTS_LOCKED=N the first N
# updates find the lists' lock held.
REAL_DPKG_QUERY=$(command -v dpkg-query) || { echo "FAIL: this test needs dpkg-query (Debian package dpkg)"; exit 1; }
export REAL_DPKG_QUERY
# dpkg-query itself, over a status file that holds the package asked of
# (its last argument) in its state.
cat >"$work/bin/dpkg-query" <<'EOF'
#!/bin/sh
for package; do :; done
state=$DEFAULT
for entry in $STATUS; do [ "${entry%=*}" = "$package" ] && state=${entry##*=}; done
case $state in
ii) status="install ok installed" ;;
hi) status="hold ok installed" ;;
iH) status="install ok half-installed" ;;
iF) status="install ok half-configured" ;;
iU) status="install ok unpacked" ;;
rc) status="deinstall ok config-files" ;;
un) status="unknown ok not-installed" ;;
iHR) status="install reinstreq half-installed" ;;
*) status="" ;;
esac
admin=$(mktemp -d)
mkdir -p "$admin/info" "$admin/updates"
name=${package%%:*} architecture=all
[ "$name" = "$package" ] || architecture="${package#*:}
Multi-Arch: same"
[ -z "$status" ] || printf 'Package: %s\nStatus: %s\nVersion: 1\nArchitecture: %s\nMaintainer: m <m@example.org>\nDescription: d\n' \
  "$name" "$status" "$architecture" >"$admin/status"
: >>"$admin/status"
DPKG_ADMINDIR=$admin "$REAL_DPKG_QUERY" "$@"
result=$?
rm -rf "$admin"
exit $result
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
# The first LISTS_LOCKED updates find the lists' lock held by another apt.
case " $* " in *" update "*)
  [ "$(grep -c ' update$' "$CALLS")" -gt "${LISTS_LOCKED:-0}" ] ||
    { echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2; exit 100; } ;;
esac
case " $* " in *" install "*) [ -n "${APT_FAILS:-}" ] ;; *) false ;; esac && { echo "E: Unable to locate package" >&2; exit 100; }
exit 0
EOF
printf '#!/bin/sh\necho "$USER_ID"\n' >"$work/bin/id"
chmod +x "$work/bin/"*

# group NAME: the packages of one group of the list that every release
# has, one a line.
group() {
  awk -v name="[$1]" '$1 == name { inside = 1; next } /^\[/ { inside = 0 }
    inside && !/^[[:space:]]*(#|$|\()/ { for (i = 1; i <= NF; i++) print $i }' "$list"
}
# words: its arguments' lines as one line, each package once, in order.
words() { awk '!seen[$0]++' | paste -sd ' '; }
# A regular expression that matches TEXT literally.
literal() { sed 's/[][\.*^$+?(){}|/]/\\&/g' <<<"$1"; }

# check NAME "ARGS" USER_ID DEFAULT "STATUS" "FOREIGN" APT_FAILS STATUS OUTPUT_PATTERN CALLS_PATTERN
check() {
  local name=$1 args=$2 user=$3 default=$4 statuses=$5 foreign=$6 fails=$7 want_status=$8 want_output=$9 want_calls=${10}
  : >"$work/calls"
  local output status calls problems=""
  # shellcheck disable=SC2086
  output=$(PATH="$work/bin:$PATH" CALLS="$work/calls" DEFAULT="$default" STATUS="$statuses" FOREIGN="$foreign" \
    USER_ID="$user" APT_FAILS="$fails" bash "$root/tools/setup.sh" $args 2>&1)
  status=$?
  calls=$(grep -v -- '--print-foreign-architectures' "$work/calls" | tr '\n' '|')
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

build=$(group build | words)
first_build=$(group build | head -n 1)
second_build=$(group build | sed -n 2p)
arm64=$(group linux-arm64 | words)
wine32=$(group windows-x86 | grep ':i386$' | head -n 1)
hppa_compiler=$(group linux-hppa | head -n 1)
bench=$(group bench | head -n 1)
targets=$(sh "$root/tools/targets.sh" | paste -sd ' ')
[ -n "$first_build" ] && [ -n "$second_build" ] && [ -n "$arm64" ] && [ -n "$wine32" ] && [ -n "$hppa_compiler" ] &&
  [ -n "$bench" ] || { echo "FAIL: tools/debian-packages.txt lacks a group these cases use"; exit 1; }
b1=$(literal "$first_build") b2=$(literal "$second_build")
# apt, told to wait for another apt's lock.
apt="apt-get -o DPkg::Lock::Timeout=[0-9]+"

# name                    args            user default statuses                     foreign fails status output calls
check all_there_as_root   test            0    ii  ""                                  i386 "" 0 '^$' ''
check all_there_as_user   test            1000 ii  ""                                  i386 "" 0 '^$' ''
check user_is_told_what_and_how test      1000 ii  "$first_build=none $second_build=rc" i386 "" 1 \
  "2 packages missing: .*2 packages for building[^:]*: $b1 $b2 .*Install them as root with: .*apt-get update && apt-get install -y $b1 $b2\$" ''
check removed_with_config_is_installed run 0 ii "$second_build=rc"                  "" "" 0 \
  "installing 1 package for building[^:]*: $b2\$" "$apt update\\|$apt install -y $b2\\|"
check known_not_installed_is_installed run 0 ii "$first_build=un"                   "" "" 0 \
  "installing 1 package for building[^:]*: $b1\$" "$apt update\\|$apt install -y $b1\\|"
for state in iH:half_installed iF:half_configured iU:unpacked iHR:failed_installation; do
  check "${state#*:}_is_installed" run 0 ii "$first_build=${state%%:*}"                  "" "" 0 \
    "installing 1 package for building[^:]*: $b1\$" "$apt update\\|$apt install -y $b1\\|"
done
check held_and_installed_is_there run     0    ii  "$first_build=hi"                   "" "" 0 '^$' ''
check never_seen_is_installed run         0    ii  "$first_build=none"                 "" "" 0 \
  "installing 1 package for building" "$apt update\\|$apt install -y $b1\\|"
LISTS_LOCKED=1 check lists_locked_are_waited_for run 0 ii "$first_build=iU" "" "" 0 \
  "installing 1 package for building[^:]*: $b1 setup: another apt holds the lock of the package lists; waiting" \
  "$apt update\\|$apt update\\|$apt install -y $b1\\|"
check root_adds_i386_first windows-x86    0    ii  "$wine32=none"                      "" "" 0 \
  "installing 1 package for the 32-bit x86 Windows target.*: $(literal "$wine32") .*adding the i386 architecture" \
  "dpkg --add-architecture i386\\|$apt update\\|$apt install -y $(literal "$wine32")\\|"
check target_installs_build_and_its_group_only linux-arm64 0 none ""                  "" "" 0 \
  "installing .* for building.*installing .* for the 64-bit ARM Linux target" \
  "$apt update\\|$apt install -y $(literal "$build $arm64")\\|"
check apt_failure_is_passed_on run        0    none ""                                 "" yes 100 'Unable to locate package' \
  "$apt update\\|$apt install -y $(literal "$build")\\|"
check dist_check_names_what_is_missing "--check dist" 0 ii "$hppa_compiler=rc"       "" "" 1 \
  "^1 package missing: $(literal "$hppa_compiler")\$" ''
check dist_needs_no_benchmarks "--check dist" 0 ii "$bench=none"                       "" "" 0 '^$' ''
check unknown_task_is_refused bogus       0    ii  ""                                  "" "" 2 'usage' ''
check unknown_target_names_the_targets linux-vax 0 ii ""                               "" "" 2 \
  "no target is named linux-vax; the targets are: $(literal "$targets")\$" ''

# A line for some releases only: its first package, in the group it is in,
# is listed and checked on the first release it names and on no other.
qualified_group=$(awk '/^\[/ { group = $1; gsub(/[][]/, "", group) } /^\(/ { print group; exit }' "$list")
qualified_release=$(awk '/^\(/ { sub(/^\(/, ""); sub(/[ )].*/, ""); print; exit }' "$list")
qualified_package=$(awk '/^\(/ { sub(/^\([^)]*\)[[:space:]]*/, ""); print $1; exit }' "$list")
if [ -z "$qualified_package" ]; then
  echo "ok   (no line of the list is for some releases only)"
else
  # (no-codename: an os-release that names none, as unstable's may, which
  # counts as sid)
  for release in "$qualified_release" no-such-release no-codename; do
    if [ "$release" = no-codename ]; then
      echo 'PRETTY_NAME="Debian GNU/Linux"' >"$work/os-release"
    else
      printf 'VERSION_CODENAME=%s\n' "$release" >"$work/os-release"
    fi
    listed=$(SETUP_OS_RELEASE=$work/os-release bash "$root/tools/setup.sh" --list "$qualified_group" 2>&1 | grep -cxF -- "$qualified_package")
    checked=$(PATH="$work/bin:$PATH" CALLS="$work/calls" DEFAULT=ii STATUS="$qualified_package=none" FOREIGN="" USER_ID=0 \
      SETUP_OS_RELEASE=$work/os-release bash "$root/tools/setup.sh" --check dist 2>&1)
    want=0 want_checked=""
    if [ "$release" = "$qualified_release" ] || { [ "$release" = no-codename ] && [ "$qualified_release" = sid ]; }; then
      want=1 want_checked="1 package missing: $qualified_package"
    fi
    if [ "$listed" -eq "$want" ] && [ "$checked" = "$want_checked" ]; then
      echo "ok   line_for_some_releases_on_$release"
    else
      echo "FAIL line_for_some_releases_on_$release: $qualified_package listed $listed times in $qualified_group, not $want; --check dist said '$checked'"
      failures=$((failures + 1))
    fi
  done
fi

# tools/dist.sh, in a copy of what it reads first, where one package is
# missing: one line naming it and the set-up command, status 1, and neither
# dist/ nor its build folder left, an old dist/ removed too.
copy=$work/tree
mkdir -p "$copy/tools" "$copy/cmake" "$copy/debian" "$copy/dist"
cp "$root/tools/dist.sh" "$root/tools/setup.sh" "$root/tools/targets.sh" "$list" "$copy/tools/"
cp "$root/cmake/targets.txt" "$copy/cmake/"
cp "$root/CMakeLists.txt" "$copy/"
cp "$root/debian/changelog" "$copy/debian/"
: >"$copy/dist/old-artefact"
: >"$work/calls"
output=$(PATH="$work/bin:$PATH" CALLS="$work/calls" DEFAULT=ii STATUS="$hppa_compiler=rc" FOREIGN="" USER_ID=0 \
  SOURCE_DATE_EPOCH=1 bash "$copy/tools/dist.sh" 2>&1)
status=$?
want="dist.sh: 1 package missing: $hppa_compiler; install them as root with: bash tools/setup.sh dist"
if [ "$status" -eq 1 ] && [ "$output" = "$want" ] && [ ! -e "$copy/dist" ] && [ ! -e "$copy/build-dist" ] &&
  ! grep -qv -- --print-foreign-architectures "$work/calls"; then
  echo "ok   dist_sh_names_what_is_missing_and_builds_nothing"
else
  echo "FAIL dist_sh_names_what_is_missing_and_builds_nothing: status $status, output:"
  sed 's/^/    /' <<<"$output"
  ls "$copy"
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ]
