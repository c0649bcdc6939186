#!/usr/bin/env bash
# Builds every release artefact of every target into dist/ and writes
# dist/SHA256SUMS beside them: a Debian package for each Linux target, an RPM
# for each that Fedora builds for, and a ZIP for each Windows target.
#
#   tools/dist.sh
#
# The targets are the native linux-x86-64 and one for each toolchain file
# cmake/toolchains/NAME.cmake. Each is a Release build without the tests in
# build-dist/NAME (its log: build-dist/NAME.log), with debugging information
# that stays in the build tree's program. Times in the artefacts come from
# SOURCE_DATE_EPOCH, the last commit's time unless it is set. dist/ is made
# anew on every run; after a failure there is none.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/dist
work=$root/build-dist
parallel=${DIST_PARALLEL:-4}

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct) ||
    { echo "dist.sh: no SOURCE_DATE_EPOCH and no git history to take it from" >&2; exit 1; }
fi
export SOURCE_DATE_EPOCH
# Archive members and installed files keep the same modes whatever the
# caller's umask.
umask 022
export LC_ALL=C

# Prints "NAME TOOLCHAIN_FILE" for each target; the native one has none.
targets() {
  echo "linux-x86-64 -"
  local file
  for file in "$root"/cmake/toolchains/*.cmake; do
    [ "$(basename "$file")" != shared.cmake ] || continue # what the others include
    echo "$(basename "$file" .cmake) $file"
  done
}

# Configures, builds and packs one target into build-dist/NAME/packages.
build_target() {
  local name=$1 toolchain=$2 dir=$work/$1
  local args=(-DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCMAKE_CXX_FLAGS=-g)
  [ "$toolchain" = - ] || args+=(-DCMAKE_TOOLCHAIN_FILE="$toolchain")
  rm -rf "$dir/packages"
  cmake -S "$root" -B "$dir" "${args[@]}" &&
    cmake --build "$dir" -j 1 &&
    pack "$dir"
}

# Packs a build tree into its packages/ folder. cpack works in a temporary
# folder, since CPack refuses to make an RPM under a path with a space.
pack() {
  local dir=$1 packing status=0
  packing=$(mktemp -d) || return
  (cd "$dir" && cpack -B "$packing") &&
    mkdir -p "$dir/packages" &&
    find "$packing" -maxdepth 1 -type f -exec mv -t "$dir/packages" {} + || status=$?
  rm -rf "$packing"
  return "$status"
}

rm -rf "$out" "$work/dist.new" "$work"/*.status
mkdir -p "$work" "$work/dist.new"
names=()
while read -r name toolchain; do
  names+=("$name")
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  {
    status=0
    build_target "$name" "$toolchain" >"$work/$name.log" 2>&1 || status=$?
    echo "$status" >"$work/$name.status"
  } &
done < <(targets)
wait

failed=0
for name in "${names[@]}"; do
  status=$(cat "$work/$name.status" 2>/dev/null || echo none)
  made=$(find "$work/$name/packages" -maxdepth 1 -type f \( -name '*.deb' -o -name '*.rpm' -o -name '*.zip' \) 2>/dev/null || true)
  if [ "$status" != 0 ] || [ -z "$made" ]; then
    echo "dist.sh: $name failed (status $status); the end of $work/$name.log:" >&2
    tail -n 20 "$work/$name.log" | sed 's/^/    /' >&2
    failed=1
    continue
  fi
  find "$work/$name/packages" -maxdepth 1 -type f \( -name '*.deb' -o -name '*.rpm' -o -name '*.zip' \) \
    -exec cp -t "$work/dist.new/" {} +
done
[ "$failed" -eq 0 ] || exit 1

(cd "$work/dist.new" && LC_ALL=C sha256sum -- * >SHA256SUMS)
mv "$work/dist.new" "$out"
echo "dist.sh: ${#names[@]} targets, $(($(wc -l <"$out/SHA256SUMS"))) artefacts in $out"
