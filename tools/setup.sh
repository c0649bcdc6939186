#!/usr/bin/env bash
# Makes sure the Debian packages that a task needs are installed.
#
#   bash tools/setup.sh run      what building and running the probe needs
#   bash tools/setup.sh test     what every test of every configuration needs
#   bash tools/setup.sh TARGET   what building the probe for one target and
#                                running it here needs, e.g. linux-arm64: the
#                                groups its Packages field in cmake/targets.txt
#                                names
#   bash tools/setup.sh dist     what tools/dist.sh needs: the build, test,
#                                packaging, source-packages and debian-cross
#                                groups, and the groups of every target whose
#                                Release (cmake/targets.txt) makes an artefact
#   bash tools/setup.sh --check TASK
#                                installs nothing, even as root: names what
#                                TASK lacks in one line and fails, or does
#                                nothing
#   bash tools/setup.sh --list GROUP
#                                the packages of one group for this Debian
#                                release, one a line
#
# The packages are listed, by group, in tools/debian-packages.txt; a line
# that begins "(RELEASE ...)" counts only on those releases, by the
# codename /etc/os-release gives (sid where it gives none). When all
# of them are there, this does nothing and calls no apt-get. As root it
# installs what is missing, one line first for each group saying what and
# why; as another user it names what is missing, prints the command that
# installs it, and fails. A package apt cannot install ends it with apt's
# message and a non-zero status.
set -euo pipefail
list=$(dirname "$0")/debian-packages.txt
check_only=0
# The release's codename: bookworm, trixie, ...
# shellcheck source=/dev/null # the system's os-release
release=$(. "${SETUP_OS_RELEASE:-/etc/os-release}" 2>/dev/null && echo "${VERSION_CODENAME:-}")
release=${release:-sid}
list_only=""
if [ "${1:-}" = --list ] && [ $# -eq 2 ]; then
  list_only=$2
elif [ "${1:-}" = --check ]; then
  check_only=1
  shift
fi

# The targets, from the list of targets.
targets() {
  sh "$(dirname "$0")/targets.sh"
}

case "${1:-}" in
--list) wanted=" $list_only " ;;
run) wanted=" build " ;;
test) wanted="" ;;
dist)
  wanted=" build test packaging source-packages debian-cross $(sh "$(dirname "$0")/targets.sh" Release |
    awk '$2 != "none" { print $1 }' | while read -r target; do
      sh "$(dirname "$0")/targets.sh" Packages "$target"
    done | grep -vx -- - | tr '\n' ' ')"
  ;;
"" | -*)
  echo "usage: bash tools/setup.sh [--check] run|test|dist|TARGET (TARGET one of: $(targets | paste -sd ' '))" >&2
  exit 2
  ;;
*)
  if ! targets | grep -qxF -- "$1"; then
    echo "usage: bash tools/setup.sh [--check] run|test|dist|TARGET" >&2
    echo "setup: no target is named $1; the targets are: $(targets | paste -sd ' ')" >&2
    exit 2
  fi
  # The groups the list of targets names for it.
  wanted=" build $(sh "$(dirname "$0")/targets.sh" Packages "$1" | sed 's/^-$//') "
  ;;
esac

# Prints "GROUP<TAB>WHAT<TAB>PACKAGE..." for each wanted group.
groups() {
  awk -v wanted="$wanted" -v release="$release" '
    /^[[:space:]]*(#|$)/ { next }
    /^\(/ {
      releases = $0; sub(/\).*/, "", releases); sub(/^\(/, "", releases)
      if (index(" " releases " ", " " release " ") == 0) next
      sub(/^\([^)]*\)[[:space:]]*/, "")
    }
    /^\[/ {
      flush()
      name = $1; gsub(/[][]/, "", name)
      what = $0; sub(/^\[[^]]*\][[:space:]]*/, "", what)
      packages = ""
      next
    }
    { packages = packages (packages == "" ? "" : " ") $0 }
    function flush() {
      if (name != "" && (wanted == "" || index(wanted, " " name " ")))
        printf "%s\t%s\t%s\n", name, what, packages
    }
    END { flush() }
  ' "$list"
}

count() { # "1 package", "3 packages"
  if [ "$1" -eq 1 ]; then echo "1 package"; else echo "$1 packages"; fi
}

# Installed: dpkg knows the package, and every instance of it is in the
# state "installed" with no error flag (not half-installed, half-configured,
# unpacked, only its configuration files left, or not installed).
installed() {
  local status
  status=$(dpkg-query -W -f='${Status}\n' "$1" 2>/dev/null) || return 1
  [ -n "$status" ] && ! grep -qv ' ok installed$' <<<"$status"
}

if [ -n "$list_only" ]; then
  groups | cut -f3 | tr ' ' '\n' | grep .
  exit
fi

missing=()
notes=()
seen=" "
while IFS=$'\t' read -r _ what packages; do
  group_missing=()
  for package in $packages; do
    [[ $seen == *" $package "* ]] && continue
    seen+="$package "
    installed "$package" || group_missing+=("$package")
  done
  if [ "${#group_missing[@]}" -gt 0 ]; then
    missing+=("${group_missing[@]}")
    notes+=("$(count "${#group_missing[@]}") for $what: ${group_missing[*]}")
  fi
done < <(groups)

[ "${#missing[@]}" -eq 0 ] && exit 0

# The architectures that missing packages named PACKAGE:ARCH need and dpkg
# has not been given yet.
foreign=" $(dpkg --print-foreign-architectures | tr '\n' ' ') "
new_architectures=()
for package in "${missing[@]}"; do
  [[ $package == *:* ]] || continue
  architecture=${package##*:}
  [[ $foreign == *" $architecture "* ]] && continue
  foreign+="$architecture "
  new_architectures+=("$architecture")
done

if [ "$check_only" -eq 1 ]; then
  echo "$(count "${#missing[@]}") missing: ${missing[*]}" >&2
  exit 1
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "setup: $(count "${#missing[@]}") missing:" >&2
  printf '  %s\n' "${notes[@]}" >&2
  command="apt-get update && apt-get install -y ${missing[*]}"
  for architecture in "${new_architectures[@]}"; do
    command="dpkg --add-architecture $architecture && $command"
  done
  echo "Install them as root with:" >&2
  echo "  $command" >&2
  exit 1
fi

for note in "${notes[@]}"; do
  echo "setup: installing $note"
done
for architecture in "${new_architectures[@]}"; do
  echo "setup: adding the $architecture architecture, which the packages named PACKAGE:$architecture need"
  dpkg --add-architecture "$architecture"
done
export DEBIAN_FRONTEND=noninteractive
# Another apt or dpkg may hold the lock (an unattended upgrade, a second
# set-up): wait for it, up to 900 s, rather than fail at once. apt waits for
# dpkg's lock itself; for the package lists' lock it does not, so an update
# that found it held is tried again every 5 s.
wait_for_lock=(-o DPkg::Lock::Timeout=900)
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
waited=0
until apt-get "${wait_for_lock[@]}" update 2>"$errors"; do
  status=$?
  if ! grep -q '^E: Could not get lock' "$errors" || [ "$waited" -ge 900 ]; then
    cat "$errors" >&2
    exit "$status"
  fi
  [ "$waited" -gt 0 ] || echo "setup: another apt holds the lock of the package lists; waiting for it (up to 900 s)" >&2
  sleep 5
  waited=$((waited + 5))
done
cat "$errors" >&2
apt-get "${wait_for_lock[@]}" install -y "${missing[@]}"
