#!/usr/bin/env bash
# Holds the list of targets, the toolchain files, the package groups and the
# presets against each other:
# - every toolchain file in cmake/toolchains/ is some target's, and every
#   target's toolchain file is there;
# - every group a target names is a group of tools/debian-packages.txt, and
#   every Debian package its toolchain file asks for with its compiler (the
#   compiler, the binutils, the emulator) is in one of those groups;
# - a target has an RPM-Arch exactly where its Release makes RPMs;
# - a target runs its programs here in one of the known ways (Runs), and
#   one that runs only under its own kernel names the kernel, its boot and
#   the package of its qemu-system, which its package groups list;
# - CMakePresets.json is what tools/presets.sh writes from the list.
# One result for the toolchain files, one for each target, one for the
# presets.
#
#   bash tests/build/check_targets.sh
set -uo pipefail
# shellcheck source=../lib/harness.sh
. "$(dirname "$0")/../lib/harness.sh"
targets="sh $root/tools/targets.sh"
packages_file=${STACK_PROBE_PACKAGES_FILE:-$root/tools/debian-packages.txt}
plan $(($($targets | wc -l) + 2))
# Faults are gathered, and told in the result they belong to.
fail() { echo "$*" >>"$work/problems"; }
result() {
  if [ -s "$work/problems" ]; then not_ok "$1: $(tr '\n' ';' <"$work/problems")"; else ok "$1"; fi
  rm -f "$work/problems"
}

# The packages of one group of the package list, one a line.
group_packages() {
  awk -v want="[$1]" '/^[[:space:]]*(#|$)/ { next } /^\[/ { inside = ($1 == want); next } inside' \
    "$packages_file" | tr ' ' '\n' | sed '/^$/d'
}

for file in "$root"/cmake/toolchains/*.cmake; do
  name=$(basename "$file" .cmake)
  [ "$name" = shared ] && continue
  [ -n "$($targets --where Toolchain "$name")" ] || fail "cmake/toolchains/$name.cmake is no target's toolchain file"
done
result "every toolchain file in cmake/toolchains/ is a target's"

for target in $($targets); do
  toolchain=$($targets Toolchain "$target")
  compiler=$($targets Compiler "$target")
  groups=$($targets Packages "$target")
  listed=""
  for group in $groups; do
    [ "$group" = - ] && continue
    grep -qxF "[$group]" <(sed -nE 's/^(\[[^]]*\]).*/\1/p' "$packages_file") ||
      { fail "$target names the package group $group, which tools/debian-packages.txt lacks"; continue; }
    listed+=" $(group_packages "$group" | tr '\n' ' ')"
  done
  # An RPM name for the architecture exactly where the target is released
  # as RPMs.
  rpm_arch=$($targets RPM-Arch "$target" || true)
  case " $($targets Release "$target") " in
  *" rpmbuild "* | *" cpack-rpm "*) [ -n "$rpm_arch" ] || fail "$target is released as RPMs and has no RPM-Arch" ;;
  *) [ -z "$rpm_arch" ] || fail "$target has an RPM-Arch ($rpm_arch) but is not released as RPMs" ;;
  esac
  runs=$($targets Runs "$target" || true)
  case $runs in
  native | qemu-user | wine) ;;
  kernel)
    for field in Kernel Kernel-Boot Kernel-Qemu-Package Kernel-Console; do
      value=$($targets "$field" "$target" || true)
      [ -n "$value" ] && [ "$value" != - ] || fail "$target runs only under its own kernel and has no $field"
    done
    qemu_package=$($targets Kernel-Qemu-Package "$target" || true)
    [[ " $listed " == *" $qemu_package "* ]] ||
      fail "$target runs under $qemu_package, which none of its package groups ($groups) lists"
    ;;
  *) fail "$target: Runs is '$runs', not one of native, qemu-user, wine, kernel" ;;
  esac
  file=$root/cmake/toolchains/$toolchain.cmake
  if [ "$toolchain" = native ]; then
    :
  elif [ ! -f "$file" ]; then
    fail "$target: no toolchain file cmake/toolchains/$toolchain.cmake"
  elif ! needed=$(cmake -DTOOLCHAIN="$file" -DCOMPILER="$compiler" -P "$root/tests/build/toolchain_packages.cmake" 2>&1); then
    fail "$target: cmake/toolchains/$toolchain.cmake with $compiler: $needed"
  else
    for package in $needed; do
      [[ " $listed " == *" $package "* ]] ||
        fail "$target: its toolchain file with $compiler needs $package, which none of its package groups ($groups) lists"
    done
  fi
  result "$target: its package groups, RPM-Arch, Runs and toolchain file"
done

sh "$root/tools/presets.sh" --check || fail "CMakePresets.json is not generated from the list"
result "CMakePresets.json is what tools/presets.sh makes from the list"
