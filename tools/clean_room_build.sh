#!/usr/bin/env bash
# Builds a Debian source package the way Debian's build daemons build it, and
# runs its autopkgtest against the package it built:
# - a fresh root of Debian SUITE (bookworm, Debian 12, by default; trixie,
#   Debian 13; or sid, unstable, whose archive's Release file may have
#   expired by this machine's clock, so apt is told not to check its
#   dates, as mmdebstrap and sbuild let it) and of ARCH (by default the
#   machine's own; another
#   one whose programs this machine's kernel runs itself, as i386 on
#   amd64, is a native build of that architecture, as i386's build daemons
#   make it), unpacked for this run from a base that mmdebstrap
#   --variant=buildd makes (essential, apt and build-essential only), kept
#   in the cache folder;
# - in it, apt-get build-dep of the unpacked source package installs its
#   Build-Depends and nothing else, and dpkg-buildpackage -us -uc builds it
#   as an ordinary user, with its tests, under debian/rules' own hardening;
# - the tests ran, all passed and none was skipped but the memory check
#   where SUITE has no valgrind for ARCH;
# - then lintian, blhc and autopkgtest are installed in the same root:
#   tests/release/check-build-log.sh checks the build log there with SUITE's own
#   blhc and dpkg-buildflags (the flags that hardening=+all adds, no
#   -Werror), SUITE's own lintian checks the .changes at its --pedantic
#   level, every tag it shows one that debian/'s lintian-overrides explain,
#   and autopkgtest runs
#   debian/tests against the built .deb with its null back end: the root is
#   the testbed.
# The root has its own /dev (a few device nodes on a tmpfs, never the
# machine's), lives in a mount namespace of its own, and is removed at the
# end. Its build log, .changes, .deb and autopkgtest's report are copied to
# OUT_DIR.
#
#   bash tools/clean_room_build.sh [--suite SUITE] DSC OUT_DIR [ARCH]    (as root)
#
# The cache folder is $STACK_PROBE_CLEAN_ROOM_CACHE, by default
# ~/.cache/stack-probe/clean-room: the bases, one per suite and
# architecture (each remade when a week old), and the
# downloaded .deb files, shared by the runs, one at a time making the base
# or running apt.
set -euo pipefail
usage="usage: bash tools/clean_room_build.sh [--suite bookworm|trixie|sid] DSC OUT_DIR [ARCH]"
suite=bookworm
if [ "${1:-}" = --suite ]; then
  suite=${2:-}
  shift 2 || { echo "$usage" >&2; exit 2; }
fi
case $suite in bookworm | trixie | sid) ;; *) echo "$usage" >&2; exit 2 ;; esac
[ $# -eq 2 ] || [ $# -eq 3 ] || { echo "$usage" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "FAIL: the clean-room build runs as root (it makes and enters a Debian root)"; exit 1; }
for tool in mmdebstrap:mmdebstrap unshare:util-linux; do
  command -v "${tool%%:*}" >/dev/null ||
    { echo "FAIL: the clean-room build needs ${tool%%:*} (Debian package ${tool#*:}), which is not installed"; exit 1; }
done
root_dir=$(cd -P "$(dirname "$0")/.." && pwd)

# Everything below runs in a mount namespace of its own: what it mounts is
# gone when it ends, whatever way it ends.
if [ -z "${CLEAN_ROOM_INSIDE:-}" ]; then
  exec unshare --mount --propagation unchanged env CLEAN_ROOM_INSIDE=1 bash "$0" --suite "$suite" "$@"
fi
# Nothing mounted here reaches the machine's own namespace: / made private,
# or, where / is no mount point (inside a chroot), the root folder below.
root_is_private=0
mount --make-rprivate / 2>/dev/null && root_is_private=1
dsc=$(realpath "$1")
mkdir -p "$2"
out=$(cd "$2" && pwd)
arch=${3:-$(dpkg --print-architecture)}
cache=${STACK_PROBE_CLEAN_ROOM_CACHE:-${HOME:-/root}/.cache/stack-probe/clean-room}
mkdir -p "$cache/archives/partial"
started=$SECONDS
phase() { echo "clean-room: $* ($((SECONDS - started)) s)"; }

# An architecture whose programs this machine's kernel does not run itself
# (riscv64 or s390x on amd64, say) runs under qemu-user: the static
# emulator of Debian's qemu-user-static, unpacked into the cache
# (tools/fetch-debian-package.sh), is registered with binfmt_misc in a user
# namespace of this run's own, whose ids are the machine's one to one, so
# that the root's own programs (apt, dpkg, the compiler, the tests) run as
# they would on that architecture, and nothing is registered for the
# machine. Natively run: the machine's own architecture, and i386 on amd64.
machine_arch=$(dpkg --print-architecture)
emulator=""
if [ "$arch" != "$machine_arch" ] && ! { [ "$machine_arch" = amd64 ] && [ "$arch" = i386 ]; }; then
  case $arch in
  arm64) qemu_arch=aarch64 ;;
  armhf | armel) qemu_arch=arm ;;
  ppc64el) qemu_arch=ppc64le ;;
  *) qemu_arch=$(dpkg-architecture -a"$arch" -qDEB_HOST_GNU_CPU 2>/dev/null) ;;
  esac
  qemu_dir=$(STACK_PROBE_CACHE=$cache/qemu sh "$root_dir/tools/fetch-debian-package.sh" "$machine_arch" qemu-user-static) ||
    { echo "FAIL: fetching qemu-user-static"; exit 1; }
  binfmt=$qemu_dir/usr/lib/binfmt.d/qemu-$qemu_arch.conf
  [ -x "$qemu_dir/usr/bin/qemu-$qemu_arch-static" ] && [ -f "$binfmt" ] ||
    { echo "FAIL: qemu-user-static has no emulator for $arch ($qemu_arch)"; exit 1; }
  # binfmt_misc takes no colon in the emulator's path, which the folder's
  # name (the package's version, with its epoch) has.
  emulator=$cache/qemu-$qemu_arch-static
  cp "$qemu_dir/usr/bin/qemu-$qemu_arch-static" "$emulator.tmp" && mv "$emulator.tmp" "$emulator"
fi
# emulated COMMAND...: runs COMMAND where this run's emulator is registered
# with binfmt_misc (with its F flag: opened now, so found in any root), in a
# user, mount and process namespace of its own; without an emulator, runs
# it as it is.
emulated() {
  if [ -z "$emulator" ]; then
    "$@"
    return
  fi
  local fifo pid status=0
  fifo=$(mktemp -u) && mkfifo "$fifo"
  # shellcheck disable=SC2016
  unshare --user --mount --pid --fork --mount-proc bash -c '
    read -r _ <"$1"
    mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc || exit 1
    awk -F: -v OFS=: -v emulator="$2" "{ \$7 = emulator; \$8 = \"F\"; print }" "$3" >/proc/sys/fs/binfmt_misc/register || exit 1
    shift 3
    exec "$@"' emulated "$fifo" "$emulator" "$binfmt" "$@" &
  pid=$!
  while [ "$(readlink "/proc/$pid/ns/user")" = "$(readlink /proc/self/ns/user)" ]; do sleep 0.01; done
  echo '0 0 4294967295' >"/proc/$pid/uid_map"
  echo '0 0 4294967295' >"/proc/$pid/gid_map"
  echo go >"$fifo"
  wait "$pid" || status=$?
  rm -f "$fifo"
  return "$status"
}

# The base: remade when missing or older than a week, so that a build sees
# the archive's current packages.
base=$cache/$suite-buildd-$arch.tar
# unstable's Release file is valid for a week only; the packages it names
# are what a build there gets all the same.
aptopt=()
[ "$suite" != sid ] || aptopt=(--aptopt='Acquire::Check-Valid-Until "false"')
exec 9>"$cache/lock"
flock 9
if [ -z "$(find "$base" -mtime -7 2>/dev/null)" ]; then
  phase "making the $suite $arch base with mmdebstrap --variant=buildd"
  rm -f "$base.tmp"
  # Under the emulator's namespace no sysfs can be mounted; the build does
  # without.
  skip=()
  [ -z "$emulator" ] || skip=(--mode=root --skip=chroot/mount/sys)
  emulated mmdebstrap --variant=buildd --architectures="$arch" --format=tar "${skip[@]}" "${aptopt[@]}" "$suite" "$base.tmp" \
    >"$cache/mmdebstrap-$suite-$arch.log" 2>&1 ||
    { tail -n 20 "$cache/mmdebstrap-$suite-$arch.log"; echo "FAIL: mmdebstrap of $suite $arch"; exit 1; }
  mv "$base.tmp" "$base"
fi
flock -u 9

root=$(mktemp -d "$cache/root.XXXXXX")
if [ "$root_is_private" -eq 0 ]; then
  mount --bind "$root" "$root"
  mount --make-private "$root"
fi
cleanup() {
  umount -R "$root/var/cache/apt/archives" "$root/dev" "$root/sys" "$root/proc" 2>/dev/null || true
  [ "$root_is_private" -eq 1 ] || umount "$root" 2>/dev/null || true
  if findmnt -rn -o TARGET | grep -q "^$root/"; then
    echo "clean-room: something is still mounted under $root; left in place" >&2
    return
  fi
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT
tar -xf "$base" -C "$root" --exclude='./dev/*'
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
mount -t sysfs -o ro sysfs "$root/sys"
mount -t tmpfs -o mode=755,nosuid dev "$root/dev"
for node in "null 1 3" "zero 1 5" "full 1 7" "random 1 8" "urandom 1 9" "tty 5 0"; do
  read -r name major minor <<<"$node"
  mknod -m 666 "$root/dev/$name" c "$major" "$minor"
done
ln -s /proc/self/fd "$root/dev/fd"
ln -s /proc/self/fd/0 "$root/dev/stdin"
ln -s /proc/self/fd/1 "$root/dev/stdout"
ln -s /proc/self/fd/2 "$root/dev/stderr"
mkdir "$root/dev/pts" "$root/dev/shm"
mount -t devpts -o newinstance,ptmxmode=0666,mode=620 devpts "$root/dev/pts"
ln -s pts/ptmx "$root/dev/ptmx"
mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"
mount --bind "$cache/archives" "$root/var/cache/apt/archives"
# apt keeps what it downloads (for the next run), and installs no
# recommended packages, as on a build daemon.
printf 'Binary::apt::APT::Keep-Downloaded-Packages "true";\nAPT::Install-Recommends "false";\n' \
  >"$root/etc/apt/apt.conf.d/90clean-room"

# in_root [--user] COMMAND: runs a shell command line in the root, as root or
# as the user "builder", in /build.
in_root() {
  local as_user=()
  if [ "$1" = --user ]; then as_user=(--userspec=builder:builder); shift; fi
  emulated chroot "${as_user[@]}" "$root" /usr/bin/env -i HOME=/build PATH=/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive bash -c "cd /build && $1" 9>&-
}
# apt_in_root COMMAND: in_root, while no other run uses the downloads.
apt_in_root() {
  local status=0
  flock 9
  in_root "$1" || status=$?
  flock -u 9
  return "$status"
}
mkdir "$root/build"
in_root 'useradd -d /build -M builder && chown builder:builder /build'
# The source package: the .dsc and the files it lists.
for file in "$dsc" $(awk '/^Files:/ { inside = 1; next } /^[^ ]/ { inside = 0 } inside { print $3 }' "$dsc"); do
  cp "$(dirname "$dsc")/$(basename "$file")" "$root/build/"
done
in_root "chown -R builder:builder /build"
source_name=$(basename "$dsc")

phase "apt-get update"
apt_in_root 'apt-get -q update' >"$out/apt.log" 2>&1 || { tail -n 20 "$out/apt.log"; echo "FAIL: apt-get update in the root"; exit 1; }
in_root --user "dpkg-source -x $source_name source" >>"$out/apt.log" 2>&1 ||
  { tail -n 20 "$out/apt.log"; echo "FAIL: dpkg-source -x $source_name"; exit 1; }
phase "apt-get build-dep"
apt_in_root 'apt-get -q -y build-dep ./source' >>"$out/apt.log" 2>&1 ||
  { tail -n 20 "$out/apt.log"; echo "FAIL: apt-get build-dep of $source_name"; exit 1; }

phase "dpkg-buildpackage"
log=$out/build.log
status=0
in_root --user "cd source && DEB_BUILD_OPTIONS=parallel=$(nproc) dpkg-buildpackage -us -uc" >"$log" 2>&1 || status=$?
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}
if [ "$status" -ne 0 ]; then
  tail -n 60 "$log"
  echo "FAIL: dpkg-buildpackage of $source_name in the clean $arch root (status $status; the log is $log)"
  exit 1
fi
# The tests ran, every one passed, and none was skipped.
summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)
echo "clean-room: ${summary:-no test summary}"
[[ $summary == "100% tests passed, 0 tests failed out of "[1-9]* ]] || fail "the package build did not run its tests, or not all passed"
skipped=$(grep -E '\((Skipped|Not Run|Disabled)\)$|\[  SKIPPED \]' "$log" || true)
# The memory check alone may skip, and only where the Build-Depends brought
# no valgrind, since the suite has none for this architecture.
if ! in_root 'dpkg-query -W -f="\${db:Status-Abbrev}" valgrind 2>/dev/null | grep -qx "ii "'; then
  echo "clean-room: $suite has no valgrind for $arch; the memory check may skip"
  skipped=$(grep -vE 'ProbeMemory\.|\[  SKIPPED \] [0-9]+ tests?, listed below:' <<<"$skipped" || true)
fi
[ -z "$skipped" ] || fail "tests did not run in the clean $arch root:
$skipped"

changes=$(find "$root/build" -maxdepth 1 -name '*.changes' | head -n 1)
cp "$root"/build/*.deb "$changes" "$out/"
for deb in "$root"/build/*.deb; do
  built_for=$(dpkg-deb -f "$deb" Architecture)
  [ "$built_for" = "$arch" ] || fail "$(basename "$deb") is for $built_for, not for the root's $arch"
done
phase "lintian, blhc and autopkgtest installed in the root"
apt_in_root 'apt-get -q -y install lintian blhc autopkgtest' >"$out/autopkgtest-install.log" 2>&1 ||
  { tail -n 20 "$out/autopkgtest-install.log"; echo "FAIL: installing lintian, blhc and autopkgtest in the root"; exit 1; }
# The release's own dpkg-buildflags and blhc judge its build log.
phase "the build log's checks"
# The check and the harness it sources, where it finds it: in a tests/
# folder of their own beside the log.
mkdir -p "$root/build/checks/tests/release" "$root/build/checks/tests/lib"
cp "$root_dir/tests/release/check-build-log.sh" "$root/build/checks/tests/release/"
cp "$root_dir/tests/lib/harness.sh" "$root/build/checks/tests/lib/"
cp "$log" "$root/build/"
in_root --user "bash checks/tests/release/check-build-log.sh build.log" || fail "the build log's checks"
phase "lintian --pedantic ($(in_root 'dpkg-query -W -f="\${Version}" lintian'))"
# Every tag of every level fails, but those that the overrides explain and
# those that the one source for three releases earns on one of them:
# - bookworm, trixie: newer-standards-version: debian/control follows
#   unstable's policy, which their lintian does not know yet;
# - sid: package-uses-old-debhelper-compat-version: compat 13 is the newest
#   that Debian 12's debhelper (13.11) has as stable;
#   redundant-priority-optional-field and
#   redundant-rules-requires-root-no-field: Debian 12's dpkg has neither
#   default: without the fields it would take no priority and run the
#   binary targets as root;
#   upstream-metadata-file-is-missing: the project has no site or
#   repository address for debian/upstream/metadata to give.
# (An override that one release's lintian does not use it names as unused,
# so these are left out here, by release, instead.)
case $suite in
sid) suppressed="package-uses-old-debhelper-compat-version,redundant-priority-optional-field,redundant-rules-requires-root-no-field,upstream-metadata-file-is-missing" ;;
*) suppressed="newer-standards-version" ;;
esac
suppressed="--suppress-tags $suppressed"
in_root --user "lintian --pedantic --display-info --fail-on error,warning,info,pedantic $suppressed $(basename "$changes")" \
  >"$out/lintian.log" 2>&1 || {
  cat "$out/lintian.log"
  fail "lintian $(basename "$changes") in the $suite root"
}
deb=
for file in "$root"/build/stack-probe_*.deb; do
  case $file in *dbgsym*) ;; *) deb=${file##*/} && break ;; esac
done
# autopkgtest installs the tests' dependencies with apt itself.
status=0
apt_in_root "autopkgtest --output-dir /build/autopkgtest-out ./$deb ./source -- null" >"$out/autopkgtest.log" 2>&1 || status=$?
cp "$root/build/autopkgtest-out/summary" "$out/autopkgtest-summary" 2>/dev/null || true
echo "clean-room: autopkgtest (status $status):"
sed 's/^/    /' "$out/autopkgtest-summary" 2>/dev/null || true
# Status 0 is every test passed; 2 (some skipped) and 8 (none ran) are not
# enough either.
if [ "$status" -ne 0 ] || ! grep -q ' PASS' "$out/autopkgtest-summary" 2>/dev/null; then
  tail -n 40 "$out/autopkgtest.log"
  fail "autopkgtest of $deb (status $status)"
fi
phase "done"
exit "$failed"
