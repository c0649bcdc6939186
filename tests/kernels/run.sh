#!/bin/sh
# Runs a program of a target whose programs run only under its own kernel
# (Runs: kernel in cmake/targets.txt): boots that kernel under qemu-system,
# with no disk and no network, from an initramfs that holds the program,
# the other programs and files of its build tree that the tests start or
# read, the target's libraries and busybox; runs the program there with
# its arguments, in the folder it was started in; then writes what it wrote
# to standard output and standard error and ends as it ended (a status
# above 128 inside is taken as the signal that ended it, which ends this
# script too). The children a program starts run inside the same machine.
#
#   sh tests/kernels/run.sh TARGET BUILD-TREE PROGRAM [ARGUMENT...]
#
# A GoogleTest program costs one boot for all its tests: asked for its list
# (--gtest_list_tests), it is booted once to list its tests and to run them
# all; each test (--gtest_filter=NAME --gtest_also_run_disabled_tests) then
# takes its own part of that run, once, and a test whose part is taken or
# older than $KERNEL_BATCH_SECONDS (1200) boots it anew. A test that did
# not end in that run fails at once, with the run's last lines (and boots
# anew the next time). The files the
# tests need beside PROGRAM are named in BUILD-TREE/kernel-files.txt, one a
# line. The build machine's own programs the tests start (prlimit,
# setarch, strace) go in too where the kernel is of the build machine's
# architecture. A boot that has not ended in $KERNEL_TEST_SECONDS (240)
# fails, naming the target, with the console's last lines.
set -eu
[ $# -ge 3 ] || { echo "usage: run.sh TARGET BUILD-TREE PROGRAM [ARGUMENT...]" >&2; exit 2; }
target=$1 build=$2 program=$3
shift 3
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${KERNEL_TEST_SECONDS:-240}
batch_seconds=${KERNEL_BATCH_SECONDS:-1200}
fail() {
  echo "$target: $*" >&2
  exit 1
}
field() { sh "$root/tools/targets.sh" "$1" "$target"; }
arch=$(field Debian-Arch) || fail "no target $target in cmake/targets.txt"
kernel_arch=$(field Kernel-Arch 2>/dev/null) || kernel_arch=$arch
kernel_package=$(field Kernel)
boot=$(field Kernel-Boot)
console=$(field Kernel-Console)
qemu=${boot%% *}
command -v "$qemu" >/dev/null ||
  fail "$qemu is not installed; it comes with Debian's package $(field Kernel-Qemu-Package) (sh tools/setup.sh $target)"

# Boots the machine once to run the commands of $work/commands (lines
# "one NAME WORD..." each, made by add_run), each run's output into
# $work/runs/NAME.out, .err and .status.
work=
boot_and_run() {
  trees=$("$root/tools/fetch-debian-package.sh" "$kernel_arch" "$kernel_package^" busybox-static) ||
    fail "fetching $kernel_package^ and busybox-static ($kernel_arch) failed"
  kernel_tree=$(echo "$trees" | sed -n 1p)
  busybox_tree=$(echo "$trees" | sed -n 2p)
  image=$(ls "$kernel_tree"/boot/vmlinu[xz]-* | head -n 1)
  tree=$work/initramfs
  rm -rf "$tree"
  mkdir -p "$tree/bin" "$tree/usr/bin" "$tree/proc" "$tree/dev" "$tree/tmp"
  for busybox in "$busybox_tree/bin/busybox" "$busybox_tree/usr/bin/busybox"; do
    [ ! -f "$busybox" ] || cp "$busybox" "$tree/bin/busybox"
  done
  [ -f "$tree/bin/busybox" ] || fail "no busybox in $busybox_tree"

  # The target's programs with their loader at the path they name, and
  # their libraries in the target's multiarch folder, where its loader looks.
  cxx=$(sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' "$build"/CMakeFiles/*/CMakeCXXCompiler.cmake | head -n 1)
  triple=$(sed -n 's/^set(CMAKE_CXX_LIBRARY_ARCHITECTURE "\(.*\)")$/\1/p' "$build"/CMakeFiles/*/CMakeCXXCompiler.cmake | head -n 1)
  [ -n "$cxx" ] && [ -n "$triple" ] || fail "no compiler or multiarch folder named in $build"
  libraries=/lib/$triple
  library() { # the target's own file NAME, as its compiler finds it
    found=$("$cxx" -print-file-name="$1")
    [ -f "$found" ] || fail "the target's $1 is not where its compiler looks"
    readlink -f "$found"
  }
  carry() { # FILE: into the initramfs at its own path
    mkdir -p "$tree$(dirname "$1")"
    cp "$1" "$tree$1"
  }
  for file in "$program" $(cat "$build/kernel-files.txt" 2>/dev/null); do
    carry "$file"
    readelf -h "$file" >/dev/null 2>&1 || continue
    interpreter=$(readelf -lW "$file" | sed -n 's/.*Requesting program interpreter: \(.*\)\]/\1/p')
    [ -n "$interpreter" ] || continue
    mkdir -p "$tree$libraries" "$tree$(dirname "$interpreter")"
    [ -f "$tree$interpreter" ] || cp "$(library "$(basename "$interpreter")")" "$tree$interpreter"
    for needed in $(readelf -dW "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
      [ -f "$tree$libraries/$needed" ] || cp "$(library "$needed")" "$tree$libraries/$needed"
    done
  done
  # The build machine's programs that the tests start, with their libraries,
  # each at the path the build machine's loader finds it at.
  if [ "$kernel_arch" = "$(dpkg --print-architecture)" ]; then
    for tool in prlimit setarch strace; do
      path=$(command -v "$tool") || continue
      carry "$path"
      for needed in $(ldd "$path" | sed -n 's/.*=> \(\/[^ ]*\).*/\1/p; s/^[[:space:]]*\(\/[^ ]*\) .*/\1/p'); do
        [ -f "$tree$needed" ] || carry "$needed"
      done
    done
  fi
  cp "$work/commands" "$tree/commands"
  cat >"$tree/init" <<'EOF'
#!/bin/busybox sh
# The first process: runs each command of /commands and writes its output,
# its errors and its status on the console between marker lines.
/bin/busybox --install -s /bin
export PATH=/usr/bin:/bin
mount -t proc proc /proc
mount -t devtmpfs dev /dev 2>/dev/null || mknod /dev/null c 1 3
# /tmp stays the initramfs's own, which is writable: a tmpfs mounted over
# it would hide the build tree carried in wherever that tree lies under /tmp.
n=0
one() { # NAME FOLDER WORD...
  name=$1 folder=$2
  shift 2
  n=$((n + 1))
  status=0
  mkdir -p "$folder"
  (cd "$folder" && exec "$@") </dev/null >/tmp/out 2>/tmp/err || status=$?
  echo "kernel-run: begin $name"
  sed 's/^/run-output: /' /tmp/out
  sed 's/^/run-error: /' /tmp/err
  echo "kernel-run: end $name $status"
}
. /commands
echo "kernel-test: $n runs done"
sync
reboot -f
EOF
  chmod +x "$tree/init"
  (cd "$tree" && find . | LC_ALL=C sort | cpio -o -H newc --quiet | gzip -1) >"$work/initramfs.gz"

  log=$work/console.log
  # shellcheck disable=SC2046 # the boot command, split into its words
  set -- $(echo "$boot" | sed "s|@KERNEL@|$kernel_tree|g")
  status=0
  sh "$root/tests/kernels/console_until_done.sh" "$seconds" "$log" \
    "$@" -nographic -no-reboot -nodefaults -serial stdio -nic none \
    -kernel "$image" -initrd "$work/initramfs.gz" \
    -append "console=$console panic=-1 quiet rdinit=/init" >/dev/null || status=$?
  last_lines() { tr -d '\r' <"$log" | grep -v '^run-output: ' | tail -n 30 | sed 's/^/    /'; }
  [ "$status" -ne 124 ] || fail "the machine did not finish its runs in $seconds s; the console's last lines:
$(last_lines)"
  grep -q 'kernel-test: [0-9]* runs done' "$log" || fail "the machine stopped before its last run (qemu's status $status); the console's last lines:
$(last_lines)"
  mkdir -p "$work/runs"
  # A marker may follow the kernel's own text on a line.
  tr -d '\r' <"$log" | awk -v runs="$work/runs" '
    function after(marker) { at = index($0, marker); return at ? substr($0, at + length(marker)) : "" }
    index($0, "kernel-run: begin ") { name = after("kernel-run: begin "); out = runs "/" name ".out"; err = runs "/" name ".err"; printf "" > out; printf "" > err; next }
    index($0, "kernel-run: end ") { split(after("kernel-run: end "), end_words, " "); print end_words[2] > (runs "/" end_words[1] ".status"); close(out); close(err); name = ""; next }
    name != "" && index($0, "run-output: ") { print after("run-output: ") > out; next }
    name != "" && index($0, "run-error: ") { print after("run-error: ") > err; next }'
}

# One run for $work/commands, its words quoted for the shell.
add_run() { # NAME WORD...
  line="one $1 '$(pwd | sed "s/'/'\\\\''/g")'"
  shift
  for word in "$@"; do
    line="$line '$(printf '%s' "$word" | sed "s/'/'\\\\''/g")'"
  done
  echo "$line" >>"$work/commands"
}

# Ends as a run ended: with its status, or with the signal a status above
# 128 stands for (core dumps off).
end_as() { # STATUS
  if [ "$1" -gt 128 ]; then
    # shellcheck disable=SC3045 # dash and busybox sh have ulimit -c
    ulimit -c 0
    kill -"$(($1 - 128))" $$
  fi
  exit "$1"
}

mode=once
case "$*" in
--gtest_list_tests) mode=list ;;
"--gtest_filter="*" --gtest_also_run_disabled_tests") [ $# -ne 2 ] || mode=single ;;
esac
if [ "$mode" = once ]; then
  work=$(mktemp -d "${TMPDIR:-/tmp}/kernel-run.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  add_run run "$program" "$@"
  boot_and_run
  cat "$work/runs/run.out"
  cat "$work/runs/run.err" >&2
  status=$(cat "$work/runs/run.status")
  rm -rf "$work"
  trap - EXIT
  end_as "$status"
fi

# The batch of one program: its list and the part of each of its tests,
# from one boot, kept under the build tree, one caller at a time. A test's
# files are named for it, with "%" for each "/" of a parameterised name.
batch=$build/kernel-runs/$(basename "$program")
mkdir -p "$batch"
exec 9>"$batch.lock"
flock 9
# What the run was made of: the program, this script, the kernel's fields.
stamp=$({ cat "$program" "$0"; echo "$kernel_package $kernel_arch $boot $console"; } | cksum)
part=
[ "$mode" = list ] || part=$batch/tests/$(printf '%s' "${1#--gtest_filter=}" | tr / %)
fresh() {
  [ "$(cat "$batch/stamp" 2>/dev/null)" = "$stamp" ] &&
    [ -n "$(find "$batch/stamp" -newermt "-$batch_seconds seconds" 2>/dev/null)" ] &&
    [ ! -f "$part.taken" ]
}
if [ "$mode" = list ] || ! fresh; then
  work=$batch/work
  rm -rf "$work" "$batch/stamp" "$batch/tests"
  mkdir -p "$work" "$batch/tests"
  add_run list "$program" --gtest_list_tests
  add_run all "$program"
  boot_and_run
  # The part of each test: from its "[ RUN      ]" line to its result line.
  awk -v dir="$batch/tests" '
    /^\[ RUN      \] / { name = $4; file = name; gsub("/", "%", file); file = dir "/" file; print > (file ".out"); next }
    name != "" { print > (file ".out") }
    name != "" && /^\[ *(OK|FAILED|SKIPPED) *\] / && $4 == name {
      print ($2 == "FAILED" ? 1 : 0) > (file ".status"); close(file ".out"); close(file ".status"); name = ""
    }' "$work/runs/all.out"
  for file in list.out list.err list.status all.out all.err all.status; do mv "$work/runs/$file" "$batch/$file"; done
  echo "$stamp" >"$batch/stamp"
  rm -rf "$work"
fi
if [ "$mode" = list ]; then
  cat "$batch/list.out"
  cat "$batch/list.err" >&2
  exit "$(cat "$batch/list.status")"
fi
if [ ! -f "$part.status" ]; then
  echo "${1#--gtest_filter=} did not end in the run of all the tests of $program (its status $(cat "$batch/all.status")); its last lines:" >&2
  tail -n 30 "$batch/all.out" "$batch/all.err" >&2
  : >"$part.taken"
  exit 1
fi
cat "$part.out"
status=$(cat "$part.status")
# Taken once: the next run of this test boots anew.
mv "$part.status" "$part.taken"
exit "$status"
