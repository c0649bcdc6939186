#!/usr/bin/env bash
# Builds every release artefact into dist/ and writes dist/SHA256SUMS beside
# them:
# - stack-probe-VERSION.tar.gz, the release tarball of the tracked sources;
# - the Debian source package (.dsc, .debian.tar.xz and the tarball again as
#   stack-probe_VERSION.orig.tar.gz), and the SRPM;
# - a Debian package for each Linux target, an RPM for each that Fedora
#   builds for, and a ZIP for each Windows target;
# - beside each Debian package that dpkg-buildpackage makes, its -dbgsym
#   package, and beside the RPM rpmbuild makes, its -debuginfo and
#   -debugsource RPMs: the program's symbols and debugging information.
#
#   tools/dist.sh           every artefact
#   tools/dist.sh tarball   the release tarball alone (and its SHA256SUMS)
#   tools/dist.sh source [DIR]
#                           the release tarball and the Debian source package
#                           made from it (dpkg-source -b; nothing is built),
#                           into DIR (working in DIR.work) instead of dist/
#
# Every artefact needs the packages `bash tools/setup.sh dist` installs;
# where one is missing, dist.sh names them in one line with that command,
# and builds nothing.
#
# The targets are those of cmake/targets.txt that are released (Release not
# "none"), each built with `cmake --workflow --preset` of its release preset
# (`release` for the native target, NAME-release for a cross target NAME) in
# that preset's build tree. A target's Debian
# package comes from dpkg-buildpackage of the tarball when its architecture
# is the build machine's (built with its tests) or one that Debian's
# cross-building serves here: those whose libc6-dev:ARCH the [debian-cross]
# group of tools/debian-packages.txt lists (built with -Pcross,nocheck).
# Any other target's comes from CPack in the preset's build tree. The
# native RPM and the SRPM come from rpmbuild -ba of the tarball, the other
# RPMs and the ZIPs from CPack. Logs: build-dist/NAME.log.
#
# The release's date, SOURCE_DATE_EPOCH unless it is set, is the last
# commit's time in a git clone and the date the tarball holds
# (.source-date-epoch) in a tree unpacked from it. dist/ is made anew on
# every run; after a failure there is none.
set -euo pipefail
case "${1:-}" in
"" | tarball | source) what=${1:-all} ;;
*)
  echo "usage: tools/dist.sh [tarball | source [DIR]]" >&2
  exit 2
  ;;
esac
root=$(cd -P "$(dirname "$0")/.." && pwd)
out=$root/dist
work=$root/build-dist
if [ "$what" = source ] && [ -n "${2:-}" ]; then
  out=$(realpath -m "$2")
  work=$out.work
fi
parallel=${DIST_PARALLEL:-4}
# Archive members and installed files keep the same modes whatever the
# caller's umask.
umask 022
export LC_ALL=C

# True in the top folder of a git clone (not in a tarball tree that lies
# somewhere inside one).
in_git_clone() {
  [ -e "$root/.git" ] && command -v git >/dev/null &&
    [ "$(git -C "$root" rev-parse --show-toplevel 2>/dev/null)" = "$root" ]
}

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  if in_git_clone; then
    SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct)
  elif [ -f "$root/.source-date-epoch" ]; then
    SOURCE_DATE_EPOCH=$(cat "$root/.source-date-epoch")
  fi
fi
if ! [[ ${SOURCE_DATE_EPOCH:-} =~ ^[0-9]+$ ]]; then
  rm -rf "$out"
  echo "dist.sh: no release date: run it in a git clone, in a tree unpacked from a release tarball (.source-date-epoch), or with SOURCE_DATE_EPOCH set" >&2
  exit 1
fi
export SOURCE_DATE_EPOCH

version=$(sed -nE 's/^[[:space:]]*VERSION[[:space:]]+([0-9][0-9.]*)[[:space:]]*$/\1/p' "$root/CMakeLists.txt" | head -n 1)
[ -n "$version" ] || { echo "dist.sh: no VERSION in the project() of CMakeLists.txt" >&2; exit 1; }
debian_version=$(sed -nE '1s/^stack-probe \(([^)]+)\).*/\1/p' "$root/debian/changelog")
release=stack-probe-$version

# The files of the release tarball, one a line: the tracked ones in a clone,
# the ones the tarball listed in a tree unpacked from it.
source_files() {
  if in_git_clone; then
    {
      git -C "$root" ls-files | while IFS= read -r file; do
        [ -f "$root/$file" ] && printf '%s\n' "$file"
      done
      printf '%s\n' .source-date-epoch .source-files
    } | sort -u
  else
    cat "$root/.source-files"
  fi
}

# Writes the release tarball: the sources with the release's date and the
# list of its files, every time stamp the release's date, owners and modes
# made plain, members in name order.
make_tarball() {
  local stage=$work/tarball
  rm -rf "$stage"
  mkdir -p "$stage/$release"
  source_files >"$stage/files"
  grep -vxE '\.source-(date-epoch|files)' "$stage/files" |
    (cd "$root" && tar --no-recursion -T - -cf -) | tar -xf - -C "$stage/$release"
  echo "$SOURCE_DATE_EPOCH" >"$stage/$release/.source-date-epoch"
  cp "$stage/files" "$stage/$release/.source-files"
  tar --sort=name --format=gnu --owner=0 --group=0 --numeric-owner \
    --mtime="@$SOURCE_DATE_EPOCH" --mode=u=rwX,go=rX -C "$stage" -cf - "$release" |
    gzip -9n >"$work/dist.new/$release.tar.gz"
}

# The Debian architectures that dpkg-buildpackage builds for here: the build
# machine's own, and those whose cross build dependencies are listed.
debian_route() {
  dpkg --print-architecture
  bash "$root/tools/setup.sh" --list debian-cross | grep -oE 'libc6-dev:[a-z0-9]+' | sed 's/.*://'
}

# Prints "NAME PRESET" for each released target of cmake/targets.txt (its
# Release field not "none") and its release preset, after "srpm -" for
# rpmbuild's SRPM and native RPM, which need no preset.
targets() {
  echo "srpm -"
  for name in $(sh "$root/tools/targets.sh"); do
    [ "$(sh "$root/tools/targets.sh" Release "$name")" = none ] && continue
    echo "$name $(sh "$root/tools/targets.sh" --release-preset "$name")"
  done
}

# A CPack variable of a configured build tree.
cpack_value() {
  sed -nE "s/^set\\($2 \"(.*)\"\\)$/\\1/p" "$1/CPackConfig.cmake"
}

# Builds one target with its preset and makes its artefacts into
# build-dist/NAME.
build_target() {
  local name=$1 preset=$2 dir=$root/build/$2 made=$work/$1 generators=() arch rpm_arch
  rm -rf "$made"
  mkdir -p "$made"
  if [ "$preset" = - ]; then
    rpm_package "$made"
    return
  fi
  (cd "$root" && cmake --workflow --preset "$preset") || return
  arch=$(cpack_value "$dir" CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
  rpm_arch=$(cpack_value "$dir" CPACK_RPM_PACKAGE_ARCHITECTURE)
  if [ "$(cpack_value "$dir" CPACK_GENERATOR)" = ZIP ]; then
    generators=(ZIP)
  elif [ "$arch" = "$(dpkg --print-architecture)" ]; then
    debian_package "$arch" "$made" || return
  else
    if grep -qx "$arch" <<<"$(debian_route)"; then
      debian_package "$arch" "$made" || return
    else
      generators+=(DEB)
    fi
    [ -z "$rpm_arch" ] || generators+=(RPM)
  fi
  [ "${#generators[@]}" -eq 0 ] || pack "$dir" "$made" "${generators[@]}"
}

# Packs a build tree with the given CPack generators into a folder. cpack
# works in a temporary folder, since CPack refuses to make an RPM under a
# path with a space.
pack() {
  local dir=$1 made=$2 packing status=0 generator
  shift 2
  packing=$(mktemp -d) || return
  for generator in "$@"; do
    (cd "$dir" && cpack -G "$generator" -B "$packing") || { status=$?; break; }
  done
  [ "$status" -ne 0 ] || find "$packing" -maxdepth 1 -type f -exec mv -t "$made" {} + || status=$?
  rm -rf "$packing"
  return "$status"
}

# dpkg-buildpackage of the tarball for one Debian architecture: the source
# and binary packages with their tests for the build machine's, the binary
# package with -Pcross,nocheck for another. Its log is build-dist/debian-ARCH.log.
debian_package() {
  local arch=$1 made=$2 tree=$work/debian-$1 args=(-us -uc)
  rm -rf "$tree"
  mkdir -p "$tree"
  cp "$work/dist.new/$release.tar.gz" "$tree/stack-probe_$version.orig.tar.gz"
  tar -xzf "$tree/stack-probe_$version.orig.tar.gz" -C "$tree"
  # shellcheck disable=SC2054 # -P takes its build profiles with commas between
  [ "$arch" = "$(dpkg --print-architecture)" ] || args+=(-a "$arch" -Pcross,nocheck -B)
  (cd "$tree/$release" && DEB_BUILD_OPTIONS="parallel=$parallel" dpkg-buildpackage "${args[@]}") \
    >"$work/debian-$arch.log" 2>&1 || { tail -n 20 "$work/debian-$arch.log"; return 1; }
  # The program's debugging information, which dh_strip moves into the
  # automatic -dbgsym package, goes out beside it, for gdb and objdump.
  cp "$tree/stack-probe_${debian_version}_$arch.deb" "$tree/stack-probe-dbgsym_${debian_version}_$arch.deb" "$made/"
  if [ "$arch" = "$(dpkg --print-architecture)" ]; then
    cp "$tree/stack-probe_$debian_version.dsc" "$tree/stack-probe_$debian_version.debian.tar.xz" \
      "$tree/stack-probe_$version.orig.tar.gz" "$made/"
  fi
}

# rpmbuild -ba of the tarball, with the RPM recipe it holds: the SRPM and the
# build machine's RPM, with their tests. Its log is build-dist/rpm.log. (The
# SRPM keeps the recipe's file time, which in a clone is the file's own.)
# - Debian has no rpm database of installed packages for BuildRequires to be
#   checked against, so they are not checked (--nodeps): the Debian packages
#   of the [test] and [packaging] groups stand in for them.
# - rpm writes its build folders' paths into the packages' headers, so it
#   builds in one fixed folder, as a distribution's build system does, one
#   run at a time (flock).
# - What a distribution's build system adds to every build (the -debuginfo
#   package, reproducible times and host) comes from
#   packaging/fedora-build.macros; the packager is the Debian package's
#   maintainer.
rpm_package() {
  local made=$1 top=/tmp/stack-probe-rpmbuild
  (
    flock 9
    rm -rf "$top"
    # The recipe as the tarball holds it, beside the folders rpmbuild uses.
    mkdir -p "$top/SOURCES" "$top/recipe"
    cp "$work/dist.new/$release.tar.gz" "$top/SOURCES/"
    tar -xzf "$top/SOURCES/$release.tar.gz" -C "$top/recipe" --strip-components=2 "$release/packaging/stack-probe.spec"
    rpmbuild -ba --nodeps --load "$root/packaging/fedora-build.macros" \
      --define "_topdir $top" --define "_smp_mflags -j$parallel" \
      --define "packager $(sed -nE 's/^Maintainer: //p' "$root/debian/control")" \
      "$top/recipe/stack-probe.spec" >"$work/rpm.log" 2>&1 || { tail -n 20 "$work/rpm.log"; exit 1; }
    find "$top/SRPMS" "$top/RPMS" \( -name 'stack-probe-[0-9]*.rpm' -o -name 'stack-probe-debuginfo-[0-9]*.rpm' \
      -o -name 'stack-probe-debugsource-[0-9]*.rpm' \) -exec cp -t "$made/" {} +
    rm -rf "$top"
  ) 9>"$top.lock"
}

# Every package that building every artefact needs, before anything is built.
if [ "$what" = all ] && ! missing=$(bash "$root/tools/setup.sh" --check dist 2>&1); then
  rm -rf "$out"
  echo "dist.sh: $missing; install them as root with: bash tools/setup.sh dist" >&2
  exit 1
fi

rm -rf "$out" "$work/dist.new" "$work"/*.status
mkdir -p "$work" "$work/dist.new"
make_tarball
if [ "$what" = source ]; then
  tree=$work/source
  rm -rf "$tree"
  mkdir -p "$tree"
  cp "$work/dist.new/$release.tar.gz" "$tree/stack-probe_$version.orig.tar.gz"
  tar -xzf "$tree/stack-probe_$version.orig.tar.gz" -C "$tree"
  (cd "$tree" && dpkg-source -b "$release") >"$work/source.log" 2>&1 ||
    { tail -n 20 "$work/source.log" >&2; rm -rf "$work/dist.new"; exit 1; }
  cp "$tree/stack-probe_$debian_version.dsc" "$tree/stack-probe_$debian_version.debian.tar.xz" \
    "$tree/stack-probe_$version.orig.tar.gz" "$work/dist.new/"
  rm -rf "$tree"
fi
if [ "$what" = tarball ] || [ "$what" = source ]; then
  (cd "$work/dist.new" && sha256sum -- * >SHA256SUMS)
  mv "$work/dist.new" "$out"
  if [ "$what" = source ]; then echo "dist.sh: $out/stack-probe_$debian_version.dsc"; else echo "dist.sh: $out/$release.tar.gz"; fi
  exit 0
fi
names=()
while read -r name preset; do
  names+=("$name")
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  {
    status=0
    build_target "$name" "$preset" >"$work/$name.log" 2>&1 || status=$?
    echo "$status" >"$work/$name.status"
  } &
done < <(targets)
wait

failed=0
for name in "${names[@]}"; do
  status=$(cat "$work/$name.status" 2>/dev/null || echo none)
  made=$(find "$work/$name" -maxdepth 1 -type f 2>/dev/null || true)
  if [ "$status" != 0 ] || [ -z "$made" ]; then
    echo "dist.sh: $name failed (status $status); the end of $work/$name.log:" >&2
    tail -n 20 "$work/$name.log" | sed 's/^/    /' >&2
    failed=1
    continue
  fi
  find "$work/$name" -maxdepth 1 -type f -exec cp -t "$work/dist.new/" {} +
done
[ "$failed" -eq 0 ] || { rm -rf "$work/dist.new"; exit 1; }

(cd "$work/dist.new" && sha256sum -- * >SHA256SUMS)
mv "$work/dist.new" "$out"
echo "dist.sh: $((${#names[@]} - 1)) targets, $(($(wc -l <"$out/SHA256SUMS"))) files in $out"
