#!/bin/sh
# Boots a Debian release's own kernel of one architecture under
# qemu-system, with no disk and no network, from an initramfs that holds
# that release's busybox-static of the architecture, the target's probe as its release build makes it, the
# target's own libraries, tests/lib/held_run.sh and tests/kernels/init; then
# holds every run the init made to the level count predicted from that
# run's own figures (tests/lib/predict_levels.awk), and all of a boot's runs to
# one need of a level.
#
#   sh tests/kernels/boot.sh [--release RELEASE] TARGET WORK-DIR [BUILD-TREE]
#
# BUILD-TREE, where given, is a Release build of the target that already
# holds its probe (a target's own configuration); without it the target's
# release preset is built into WORK-DIR/release.
#
# TARGET's paragraph in cmake/targets.txt names its Debian-Arch (which the
# messages name), its Kernel field the kernel's metapackage (of the Debian
# architecture Kernel-Arch where that is given, busybox too), its
# Kernel-Releases field the Debian releases it has one in (RELEASE must be
# one of them; without it, the first), and its Kernel-Boot field the
# qemu-system command line (@KERNEL@ standing for the unpacked kernel
# package) and the kernel's console. Kernel and busybox are fetched by
# tools/fetch-debian-package.sh into the cache outside the build trees.
# A boot whose console stays silent for $KERNEL_TEST_SECONDS (240) before
# the init's last line fails, as does one whose init stops early; either
# way the message names the architecture and ends with the console's last
# lines. A boot that passes says its console's longest silence. Where
# Debian's pool does not serve the release's kernel, the boot is skipped:
# status 77, with the fetch's words, and WORK-DIR/skipped says so.
# WORK-DIR/booted gets the line "ARCH RELEASE KERNEL-PACKAGE" before the
# boot.
set -eu
usage="usage: boot.sh [--release RELEASE] TARGET WORK-DIR [BUILD-TREE]"
release=
if [ "${1:-}" = --release ]; then
  [ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }
  release=$2
  shift 2
fi
[ $# -eq 2 ] || [ $# -eq 3 ] || { echo "$usage" >&2; exit 2; }
target=$1 work=$2 build=${3:-}
arch=$target # (named so until its Debian architecture is known)
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${KERNEL_TEST_SECONDS:-240}
fail() {
  echo "$arch${release:+ $release}: $*" >&2
  exit 1
}
arch=$(sh "$root/tools/targets.sh" Debian-Arch "$target") || fail "no target $target in cmake/targets.txt"
kernel_arch=$(sh "$root/tools/targets.sh" Kernel-Arch "$target" 2>/dev/null) || kernel_arch=$arch
kernel_package=$(sh "$root/tools/targets.sh" Kernel "$target")
releases=$(sh "$root/tools/targets.sh" Kernel-Releases "$target") ||
  fail "$target has no Kernel-Releases in cmake/targets.txt"
[ -n "$release" ] || release=${releases%% *}
case " $releases " in
*" $release "*) ;;
*) fail "$target is booted under the kernels of $releases (Kernel-Releases), not $release" ;;
esac
boot=$(sh "$root/tools/targets.sh" Kernel-Boot "$target")
console=$(sh "$root/tools/targets.sh" Kernel-Console "$target")
qemu_package=$(sh "$root/tools/targets.sh" Kernel-Qemu-Package "$target")
qemu=${boot%% *}
command -v "$qemu" >/dev/null ||
  fail "$qemu is not installed; it comes with Debian's package $qemu_package (sh tools/setup.sh test)"

# The target's release build, unless one is given. Nothing of an earlier
# boot is kept.
mkdir -p "$work"
rm -rf "$work/runs" "$work/booted" "$work/skipped" "$work/console.log"
if [ -z "$build" ]; then
  build=$work/release
  sh "$root/tests/kernels/release_build.sh" "$target" "$build" || exit 1
fi
probe=$build/stack-probe
cxx=$(sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' "$build"/CMakeFiles/*/CMakeCXXCompiler.cmake | head -n 1)
[ -x "$probe" ] && [ -n "$cxx" ] || fail "no probe or compiler in $build"
# clang over the target's GNU toolchain links the target's own libraries;
# they are found through that toolchain's compiler, since clang itself
# looks in the build machine's multiarch folders first.
compiler_id=$(sed -n 's/^set(CMAKE_CXX_COMPILER_ID "\(.*\)")$/\1/p' "$build"/CMakeFiles/*/CMakeCXXCompiler.cmake | head -n 1)
triple=$(sed -n 's/^set(CMAKE_CXX_LIBRARY_ARCHITECTURE "\(.*\)")$/\1/p' "$build"/CMakeFiles/*/CMakeCXXCompiler.cmake | head -n 1)
if [ "$compiler_id" = Clang ] && [ -n "$triple" ]; then
  cxx=$(command -v "$triple-g++") || fail "$triple-g++, whose libraries the clang build links, is not installed"
fi

fetched=0
trees=$(sh "$root/tools/fetch-debian-package.sh" --release "$release" "$kernel_arch" "$kernel_package^" busybox-static) ||
  fetched=$?
if [ "$fetched" -eq 3 ]; then
  echo "$arch $release: skipped: Debian's pool does not serve the kernel its index names" | tee "$work/skipped"
  exit 77
fi
[ "$fetched" -eq 0 ] || fail "fetching $kernel_package^ and busybox-static failed"
kernel_tree=$(echo "$trees" | sed -n 1p)
busybox_tree=$(echo "$trees" | sed -n 2p)
image=$(ls "$kernel_tree"/boot/vmlinu[xz]-* | head -n 1)
# Where each release puts it: /bin on Debian 12, /usr/bin on Debian 13.
busybox=$(ls "$busybox_tree/bin/busybox" "$busybox_tree/usr/bin/busybox" 2>/dev/null | head -n 1) ||
  fail "busybox-static has no bin/busybox or usr/bin/busybox"
[ -n "$busybox" ] || fail "busybox-static has no bin/busybox or usr/bin/busybox"
echo "$arch $release linux-image-${image##*/vmlinu[xz]-}" >"$work/booted"

# The initramfs: the probe, its loader and libraries at the paths the
# probe names, busybox and the scripts.
tree=$work/initramfs
rm -rf "$tree"
mkdir -p "$tree/bin" "$tree/lib" "$tree/probe" "$tree/proc" "$tree/dev" "$tree/tmp"
cp "$busybox" "$tree/bin/busybox"
cp "$probe" "$root/tests/lib/held_run.sh" "$tree/probe/"
cp "$root/tests/kernels/init" "$tree/init"
chmod +x "$tree/init"
library() { # the target's own file NAME, as its compiler finds it
  found=$("$cxx" -print-file-name="$1")
  [ "$found" != "$1" ] || found=$(dirname "$("$cxx" -print-file-name=libc.so.6)")/../lib64/$1
  [ -f "$found" ] || fail "the target's $1 is not where its compiler looks"
  readlink -f "$found"
}
for needed in $(readelf -dW "$probe" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
  cp "$(library "$needed")" "$tree/lib/$needed"
done
interpreter=$(readelf -lW "$probe" | sed -n 's/.*Requesting program interpreter: \(.*\)\]/\1/p')
mkdir -p "$tree$(dirname "$interpreter")"
cp "$(library "$(basename "$interpreter")")" "$tree$interpreter"
(cd "$tree" && find . | LC_ALL=C sort | cpio -o -H newc --quiet | gzip -1) >"$work/initramfs.gz"

# The boot, bounded in time and over once the init has said its last line;
# the console into a file, emptied first: a boot stopped before it wrote
# any must not be read from an earlier boot's.
log=$work/console.log
: >"$log"
# shellcheck disable=SC2046 # the boot command, split into its words
set -- $(echo "$boot" | sed "s|@KERNEL@|$kernel_tree|g")
status=0
done_line=$(sh "$root/tests/kernels/console_until_done.sh" "$seconds" "$log" \
  "$@" -nographic -no-reboot -nodefaults -serial stdio -nic none \
  -kernel "$image" -initrd "$work/initramfs.gz" \
  -append "console=$console panic=-1 quiet rdinit=/init") || status=$?
last_lines() { tr -d '\r' <"$log" | grep -v '^kernel-output: ' | tail -n 30 | sed 's/^/    /'; }
[ "$status" -ne 124 ] || fail "the console was silent for $seconds s before the init's last run; the console's last lines:
$(last_lines)"
silence=${done_line#* }
done_line=${done_line%% *}
[ "$status" -eq 0 ] && [ -n "$done_line" ] || fail "the init stopped before its last run (qemu's status $status); the console's last lines:
$(last_lines)"

echo "$arch $release: the console's longest silence: $silence s (the bound: $seconds s)"

# Each run against its prediction; then all of them against one need.
tr -d '\r' <"$log" | sh "$root/tests/kernels/check_console.sh" "$arch $release" "$work/runs" \
  "$root/tests/lib/predict_levels.awk" "$done_line"
