#!/usr/bin/env bash
# Checks what tools/dist.sh made in dist/ (and its logs in build-dist/), as a
# distribution would:
# - SHA256SUMS lists every artefact and each one matches it;
# - the release tarball holds the files it lists in .source-files and its
#   date in .source-date-epoch, no build tree and no dist/, and the Debian
#   source package's orig.tar.gz is the same file;
# - the Debian source package and the native binary package pass lintian
#   --fail-on error,warning (the native .changes), every Debian package
#   passes it with --pedantic too; the log of every dpkg-buildpackage run
#   passes tests/release/check-build-log.sh (blhc, no -Werror, the flags of
#   hardening=+all); the plain package build ran the tests;
# - a Debian package for each Linux target, and an RPM for each architecture
#   whose target's Release (cmake/targets.txt) names rpmbuild or cpack-rpm;
# - beside each Debian package dpkg-buildpackage made its -dbgsym package,
#   with the program's debugging information under its build ID, and the
#   same in the -debuginfo RPM of the RPM rpmbuild made, and its sources in
#   the -debugsource RPM;
# - each package's architecture (Debian's Architecture, RPM's arch) is that
#   of the program inside, read from its ELF header: class, byte order,
#   machine, and for 32-bit ARM the float ABI (armel or armhf);
# - every name a Debian package Depends on is one its architecture's archive
#   has: a package apt lists for that architecture, or one this archive
#   carries cross-built from it (NAME-ARCH-cross); never a -cross name
#   itself. No RPM requires a -cross package or a cross toolchain's path;
# - every Linux package holds the drawing tool, /usr/bin/stack-probe-draw,
#   and its manual page;
# - each RPM lists the program (rpm -qlp) and names a source RPM that is in
#   dist/; rpmlint finds no error but no-signature (signing is the
#   publisher's step) in the RPMs, the SRPM and the RPM recipe, and in those made
#   by rpmbuild no warning but those the recipe's comments explain;
# - hardening-check says yes to everything it can see in the amd64 and i386
#   programs (its stack-clash pattern does not fit gcc's probe loop for a frame
#   of constant size, so "unknown" there is left to the project's own test;
#   control flow protection is not asked for where the C library's start
#   files carry no marks, which the program then cannot earn);
# - a ZIP for each Windows target holding stack-probe.exe, README.txt and
#   LICENSE.txt, the texts in CR LF, and a console program with a 1 MiB stack
#   reservation, DYNAMIC_BASE and NX_COMPAT, and HIGH_ENTROPY_VA on x64;
# - the same sources built again in another directory give the same bytes;
#   a difference is named and shown by diffoscope. Without an argument the
#   tarball is unpacked in a new folder and tools/dist.sh run there; with one,
#   dist/ is compared with that folder, made by dist.sh elsewhere.
# A missing tool fails the check with the tool's name. It works alike in a
# git clone and in a tree unpacked from the tarball.
#
#   tests/release/check-dist.sh [OTHER_DIST]
set -uo pipefail
# shellcheck source=../lib/harness.sh
. "$(dirname "$0")/../lib/harness.sh"
root=$(cd -P "$root" && pwd)
dist=$root/dist
logs=$root/build-dist
other=${1:+$(cd "$1" && pwd)}
export LC_ALL=C
# One result for each part below; what fails in a part is told in its result.
plan 10
fail() { printf '%s\n' "$*" >>"$work/problems"; }
result() {
  if [ -s "$work/problems" ]; then
    not_ok "$1:"
    sed 's/^/    /' "$work/problems"
  else
    ok "$1"
  fi
  rm -f "$work/problems"
}

missing=()
for tool in sha256sum lintian blhc dpkg-deb rpm rpm2cpio cpio od apt-get rpmlint hardening-check unzip \
  x86_64-w64-mingw32-objdump diffoscope cmp; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ "${#missing[@]}" -gt 0 ]; then
  not_ok "missing tools: ${missing[*]}"
  exit 1
fi
[ -f "$dist/SHA256SUMS" ] || { not_ok "no $dist/SHA256SUMS; run tools/dist.sh"; exit 1; }
cd "$dist" || exit 1

# The sums: every file but SHA256SUMS listed once, and each one matching.
listed=$(awk '{print $2}' SHA256SUMS | sort)
present=$(find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%f\n' | sort)
[ "$listed" = "$present" ] || fail "SHA256SUMS does not list exactly the files in dist/:
$(diff <(echo "$listed") <(echo "$present"))"
sha256sum --quiet -c SHA256SUMS || fail "sha256sum -c SHA256SUMS"
result "SHA256SUMS lists every file of dist/, each matching"

# The release tarball: what it lists and holds, and the Debian source
# package's copy of it.
version=$(sed -nE 's/^[[:space:]]*VERSION[[:space:]]+([0-9][0-9.]*)[[:space:]]*$/\1/p' "$root/CMakeLists.txt" | head -n 1)
release=stack-probe-$version
tarball=$release.tar.gz
if [ ! -f "$tarball" ]; then
  fail "no $tarball"
else
  members=$(tar -tzf "$tarball" | grep -v '/$' | sed "s|^$release/||" | sort)
  listed_files=$(tar -xzOf "$tarball" "$release/.source-files" 2>/dev/null)
  epoch=$(tar -xzOf "$tarball" "$release/.source-date-epoch" 2>/dev/null)
  [ -n "$listed_files" ] && [ "$members" = "$listed_files" ] ||
    fail "$tarball does not hold exactly the files its .source-files lists"
  [[ $epoch =~ ^[0-9]+$ ]] || fail "$tarball holds no release date in .source-date-epoch"
  built=$(grep -E '^(build[^/]*|dist|out)/|(^|/)\.git(/|$)' <<<"$members" | head -n 3)
  [ -z "$built" ] || fail "$tarball holds build output or git's files: $built"
  cmp -s "$tarball" "stack-probe_$version.orig.tar.gz" ||
    fail "stack-probe_$version.orig.tar.gz is not $tarball"
fi
result "the release tarball"

# The Debian source package: lintian on the native build's .changes (the
# source and the binary package), tests/release/check-build-log.sh on every
# dpkg-buildpackage log (named debian-ARCH.log), the tests run in the native
# build.
changes=$(find "$logs" -path "$logs/debian-$(dpkg --print-architecture)/*" -maxdepth 2 -name '*.changes' 2>/dev/null)
dscs=(*.dsc)
if [ -z "$changes" ] || [ ! -f "${dscs[0]}" ]; then
  fail "no source package: no .dsc in dist/ or no .changes in $logs; run tools/dist.sh"
else
  # debian/control follows unstable's policy, newer than a stable
  # release's lintian knows (newer-standards-version).
  lintian --fail-on error,warning --suppress-tags newer-standards-version "$changes" >"$work/changes.lintian" 2>&1 || {
    grep -v '^running with root privileges' "$work/changes.lintian"
    fail "lintian $(basename "$changes")"
  }
  native_log=$logs/debian-$(dpkg --print-architecture).log
  grep -qE '^100% tests passed, 0 tests failed out of [1-9]' "$native_log" ||
    fail "the native package build ran no tests, or not all passed ($native_log)"
fi
for log in "$logs"/debian-*.log; do
  [ -f "$log" ] || continue
  log_arch=$(basename "$log" .log)
  bash "$root/tests/release/check-build-log.sh" "$log" "${log_arch#debian-}" | sed 's/^/    /' ||
    fail "the build log $(basename "$log")"
done
result "the Debian source package, its lintian, its build logs and its tests"

# As many packages as cmake/targets.txt releases of each kind: a Debian
# package for each target made with dpkg-buildpackage or cpack-deb, a ZIP
# for each made with cpack-zip.
linux_targets=$({ sh "$root/tools/targets.sh" --where Release dpkg-buildpackage
  sh "$root/tools/targets.sh" --where Release cpack-deb; } | sort -u | wc -l)
windows_targets=$(sh "$root/tools/targets.sh" --where Release cpack-zip | wc -l)
debs=(stack-probe_*.deb)
dbgsyms=(stack-probe-dbgsym_*.deb)
[ -e "${dbgsyms[0]}" ] || dbgsyms=()
zips=(*.zip)
rpms=(*.rpm)
[ -e "${debs[0]}" ] || debs=()
[ -e "${zips[0]}" ] || zips=()
[ -e "${rpms[0]}" ] || rpms=()
[ "${#debs[@]}" -eq "$linux_targets" ] || fail "${#debs[@]} Debian packages for $linux_targets Linux targets"
[ "${#zips[@]}" -eq "$windows_targets" ] || fail "${#zips[@]} ZIPs for $windows_targets Windows targets"
binary_rpms=()
for rpm_file in "${rpms[@]}"; do
  case $rpm_file in
  *.src.rpm | stack-probe-debuginfo-* | stack-probe-debugsource-*) ;;
  *) binary_rpms+=("$rpm_file") ;;
  esac
done
result "as many packages as the list releases"

# The ELF header of each architecture's programs, and its names: class,
# byte order, machine (e_machine), the float ABI of 32-bit ARM (e_flags) or
# -, then Debian's name and RPM's.
elf_table='
64 LSB 62 - amd64 x86_64
32 LSB 3 - i386 i686
64 LSB 183 - arm64 aarch64
32 LSB 40 hard armhf armv7hl
32 LSB 40 soft armel armv5tel
64 LSB 21 - ppc64el ppc64le
64 MSB 21 - ppc64 ppc64
32 MSB 20 - powerpc ppc
64 MSB 22 - s390x s390x
64 LSB 8 - mips64el mips64el
64 MSB 8 - mips64 mips64
32 LSB 8 - mipsel mipsel
32 MSB 8 - mips mips
64 LSB 243 - riscv64 riscv64
64 MSB 43 - sparc64 sparc64
64 LSB 36902 - alpha alpha
32 MSB 4 - m68k m68k
32 MSB 15 - hppa hppa
'
# elf_identity FILE: "CLASS ORDER MACHINE FLOAT" read from its ELF header.
elf_identity() {
  local b class at order machine flags float=-
  read -r -a b <<<"$(od -An -v -tu1 -N 52 "$1" 2>/dev/null | tr '\n' ' ')"
  [ "${#b[@]}" -eq 52 ] && [ "${b[*]:0:4}" = "127 69 76 70" ] || return 1
  case ${b[4]} in 1) class=32 at=36 ;; 2) class=64 at=48 ;; *) return 1 ;; esac
  case ${b[5]} in
  1) order=LSB machine=$((b[18] | b[19] << 8)) flags=$((b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24)) ;;
  2) order=MSB machine=$((b[18] << 8 | b[19])) flags=$((b[at] << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3])) ;;
  *) return 1 ;;
  esac
  if [ "$machine" -eq 40 ]; then # EF_ARM_ABI_FLOAT_HARD, EF_ARM_ABI_FLOAT_SOFT
    if ((flags & 0x400)); then float=hard; elif ((flags & 0x200)); then float=soft; else float=unknown; fi
  fi
  echo "$class $order $machine $float"
}
# check_program PACKAGE FIELD LABEL PROGRAM COLUMN: the package's label
# (FIELD's value LABEL) is the architecture of PROGRAM, its program, under
# the names of the table's COLUMN (5 Debian, 6 RPM).
check_program() {
  local identity real
  identity=$(elf_identity "$4") || { fail "$1: its $4 is not an ELF program"; return; }
  real=$(awk -v id="$identity" -v column="$5" '$1 " " $2 " " $3 " " $4 == id { print $column }' <<<"$elf_table")
  local class order machine float what
  read -r class order machine float <<<"$identity"
  what="ELF$class $order, machine $machine"
  [ "$float" = - ] || what+=", $float-float ABI"
  if [ -z "$real" ]; then
    fail "$1 says $2: $3, but its program ($what) is of no architecture this check knows"
  elif [ "$real" != "$3" ]; then
    fail "$1 says $2: $3, but its program is for $real ($what)"
  fi
}

# One RPM for each architecture that a target's Release promises one for.
promised=$({ sh "$root/tools/targets.sh" --where Release rpmbuild; sh "$root/tools/targets.sh" --where Release cpack-rpm; } | sort -u)
declare -A rpm_arch_of
for rpm_file in "${binary_rpms[@]}"; do
  rpm_arch_of[$rpm_file]=$(rpm -qp --qf '%{ARCH}' "$rpm_file" 2>/dev/null)
done
for target in $promised; do
  debian_arch=$(sh "$root/tools/targets.sh" Debian-Arch "$target")
  want=$(awk -v arch="$debian_arch" '$5 == arch { print $6 }' <<<"$elf_table")
  count=0
  for rpm_file in "${binary_rpms[@]}"; do
    [ "${rpm_arch_of[$rpm_file]}" != "$want" ] || count=$((count + 1))
  done
  [ "$count" -eq 1 ] || fail "$count RPMs for $want, where $target's Release (cmake/targets.txt) promises one"
done
[ "${#binary_rpms[@]}" -eq "$(wc -w <<<"$promised")" ] ||
  fail "${#binary_rpms[@]} RPMs for the $(wc -w <<<"$promised") targets whose Release promises one"
result "one RPM for each architecture a Release promises one for"

# The binary packages that the archives apt knows list, as "NAME ARCH", for
# the Depends check: this machine's architecture and those dpkg was given.
archive=$work/archive-packages
apt-get indextargets --format '$(ARCHITECTURE) $(FILENAME)' 'Identifier: Packages' |
  while read -r list_arch list; do
    /usr/lib/apt/apt-helper cat-file "$list" | awk -v arch="$list_arch" '/^Package: / { print $2, arch }'
  done | sort -u >"$archive"
[ -s "$archive" ] || fail "apt lists no package: run apt-get update"
# check_depends PACKAGE ARCH: every name in its Depends is one ARCH's archive
# has: listed for ARCH, or carried here cross-built from it as NAME-ARCH-cross.
check_depends() {
  local names name
  names=$(dpkg-deb -f "$1" Depends | tr ',|' '\n\n' | sed -E 's/\(.*\)//; s/:any//; s/[[:space:]]//g' | grep -v '^$')
  [ -n "$names" ] || { fail "$1 has no Depends"; return; }
  for name in $names; do
    if [[ $name == *-cross ]]; then
      fail "$1 Depends on $name, a cross toolchain's package, which no $2 system has"
    elif ! grep -qxF -e "$name $2" -e "$name-$2-cross $(dpkg --print-architecture)" "$archive"; then
      fail "$1 Depends on $name, which the $2 archive does not have"
    fi
  done
}
# check_draw_tool PACKAGE LISTING: it holds the drawing tool and its manual page.
check_draw_tool() {
  local path
  for path in /usr/bin/stack-probe-draw /usr/share/man/man1/stack-probe-draw.1.gz; do
    grep -qx "$path" <<<"$2" || fail "$1 does not hold $path"
  done
}

# lintian takes a few seconds a package, so four packages are checked at once.
for deb in "${debs[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge 4 ]; do wait -n; done
  { lintian --pedantic --fail-on error,warning,pedantic "$deb" >"$work/$deb.lintian" 2>&1; echo $? >"$work/$deb.status"; } &
done
wait
for deb in "${debs[@]}"; do
  arch=$(dpkg-deb -f "$deb" Architecture)
  mkdir -p "$work/deb/$deb"
  dpkg-deb -x "$deb" "$work/deb/$deb"
  check_program "$deb" Architecture "$arch" "$work/deb/$deb/usr/bin/stack-probe" 5
  check_depends "$deb" "$arch"
  check_draw_tool "$deb" "$(dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's/^\.//')"
  grep -v '^running with root privileges' "$work/$deb.lintian"
  [ "$(cat "$work/$deb.status")" = 0 ] || fail "lintian $deb"
  if [ "$arch" = amd64 ] || [ "$arch" = i386 ]; then
    dpkg-deb -x "$deb" "$work/$arch"
    # The control-flow marks are the objects' to earn: where the C
    # library's start files carry none, neither does the program, and
    # hardening-check is not asked for them.
    start_file=/usr/lib/$(dpkg-architecture -a"$arch" -qDEB_HOST_MULTIARCH 2>/dev/null)/Scrt1.o
    options=() unearned='^$'
    if [ -f "$start_file" ] && ! readelf -n "$start_file" | grep -q 'x86 feature: IBT, SHSTK'; then
      options=(--nocfprotection) unearned='^ Control flow integrity: no'
      echo "hardening-check $deb: no control-flow marks asked, since $start_file carries none"
    fi
    report=$(hardening-check "${options[@]}" "$work/$arch/usr/bin/stack-probe" 2>&1)
    status=$?
    echo "${report//$work\//}"
    if [ "$status" -ne 0 ] || grep -v "$unearned" <<<"$report" | grep -q ': no'; then
      fail "hardening-check $deb"
    fi
  fi
done
result "each Debian package: lintian, hardening, its architecture, its Depends, the drawing tool"

# The debug symbols: beside each Debian package that dpkg-buildpackage made,
# its -dbgsym package, for the same version and architecture, holding the
# debugging information of that package's program under its build ID, with
# the symbol of the descent; none beside the others.
build_id() { readelf -n "$1" 2>/dev/null | sed -nE 's/^ *Build ID: ([0-9a-f]+)$/\1/p'; }
debian_built=" $(for target in $(sh "$root/tools/targets.sh" --where Release dpkg-buildpackage); do
  sh "$root/tools/targets.sh" Debian-Arch "$target"; done | tr '\n' ' ') "
for deb in "${debs[@]}"; do
  arch=$(dpkg-deb -f "$deb" Architecture)
  version=$(dpkg-deb -f "$deb" Version)
  dbgsym=stack-probe-dbgsym_${version}_$arch.deb
  if [[ $debian_built != *" $arch "* ]]; then
    [ ! -e "$dbgsym" ] || fail "$dbgsym beside a package dpkg-buildpackage did not make"
    continue
  fi
  [ -f "$dbgsym" ] || { fail "$deb has no debug symbols package $dbgsym beside it"; continue; }
  id=$(build_id "$work/deb/$deb/usr/bin/stack-probe")
  mkdir -p "$work/dbgsym/$arch" && dpkg-deb -x "$dbgsym" "$work/dbgsym/$arch"
  debug=$work/dbgsym/$arch/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug
  if [ -z "$id" ] || [ ! -f "$debug" ] || [ "$(build_id "$debug")" != "$id" ]; then
    fail "$dbgsym holds no debugging information for the build ID '${id:-none}' of $deb's program"
  elif [ "$(dpkg-deb -f "$dbgsym" Depends)" != "stack-probe (= $version)" ] ||
    [ "$(dpkg-deb -f "$dbgsym" Build-Ids)" != "$id" ] || [ "$(dpkg-deb -f "$dbgsym" Architecture)" != "$arch" ]; then
    fail "$dbgsym: Depends '$(dpkg-deb -f "$dbgsym" Depends)', Build-Ids '$(dpkg-deb -f "$dbgsym" Build-Ids)', Architecture '$(dpkg-deb -f "$dbgsym" Architecture)'; not those of $deb"
  elif ! readelf -sW "$debug" | grep -w _Z7descendi >/dev/null || ! readelf -SW "$debug" | grep -w .debug_info >/dev/null; then
    fail "$dbgsym: its debugging information lacks descend's symbol or .debug_info"
  else
    echo "$dbgsym: debugging information of $deb's program, build ID $id"
  fi
done
[ "${#dbgsyms[@]}" -eq "$(wc -w <<<"$debian_built")" ] ||
  fail "${#dbgsyms[@]} debug symbols packages for $(wc -w <<<"$debian_built") packages dpkg-buildpackage made"
result "the debug symbols packages"

# rpmlint: no error but no-signature anywhere; in the RPM recipe and what rpmbuild
# made of it (the SRPM and the build machine's RPM) no warning but those the
# recipe's comments explain.
recipe=$root/packaging/stack-probe.spec
explained=$(sed -nE 's/^# rpmlint warns ([a-z-]+):.*/\1/p' "$recipe")
srpm=$(ls -- *.src.rpm 2>/dev/null)
[ -n "$srpm" ] || fail "no source RPM"
for rpm_file in "${rpms[@]}"; do
  listing=$(rpm -qlp "$rpm_file" 2>/dev/null)
  source_rpm=$(rpm -qp --qf '%{SOURCERPM}' "$rpm_file" 2>/dev/null)
  if [[ $rpm_file == stack-probe-debuginfo-* ]]; then
    # The build machine's RPM's debugging information, under its build ID.
    debug_arch=${rpm_file%.rpm}
    program=$(ls -- stack-probe-[0-9]*."${debug_arch##*.}".rpm 2>/dev/null | head -n 1)
    mkdir -p "$work/rpm/$program" && rpm2cpio "$program" | (cd "$work/rpm/$program" && cpio -idm --quiet)
    id=$(build_id "$work/rpm/$program/usr/bin/stack-probe")
    grep -qx "/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug" <<<"$listing" && [ -n "$id" ] ||
      fail "$rpm_file holds no debugging information for the build ID '${id:-none}' of ${program:-the RPM}'s program"
  elif [[ $rpm_file == stack-probe-debugsource-* ]]; then
    # The sources that debugging information names, where debuggers look.
    grep -qE '^/usr/src/debug/[^/]+/probe/descend[.]cpp$' <<<"$listing" ||
      fail "$rpm_file holds no probe/descend.cpp under /usr/src/debug"
  elif [[ $rpm_file != *.src.rpm ]]; then
    grep -qx /usr/bin/stack-probe <<<"$listing" || fail "$rpm_file does not hold /usr/bin/stack-probe"
    check_draw_tool "$rpm_file" "$listing"
    mkdir -p "$work/rpm/$rpm_file"
    rpm2cpio "$rpm_file" | (cd "$work/rpm/$rpm_file" && cpio -idm --quiet)
    check_program "$rpm_file" arch "${rpm_arch_of[$rpm_file]}" "$work/rpm/$rpm_file/usr/bin/stack-probe" 6
    cross=$(rpm -qp --requires "$rpm_file" 2>/dev/null | grep -E -- '-cross|/usr/[a-z0-9_]+-linux-gnu' || true)
    [ -z "$cross" ] || fail "$rpm_file requires what only a cross toolchain has: $cross"
    [ -f "$source_rpm" ] || fail "$rpm_file names the source RPM '$source_rpm', which is not in dist/"
  fi
  report=$(rpmlint -c "$root/packaging/rpmlint.toml" "$rpm_file" 2>&1)
  errors=$(grep -E ': E: ' <<<"$report" | grep -v ': E: no-signature$')
  if [ -n "$errors" ] || ! grep -q ' packages and 0 specfiles checked' <<<"$report"; then
    echo "$report"
    fail "rpmlint $rpm_file"
  fi
done
native_rpm=$(ls -- stack-probe-[0-9]*."$(uname -m)".rpm 2>/dev/null)
[ -n "$(ls -- stack-probe-debuginfo-[0-9]*."$(uname -m)".rpm 2>/dev/null)" ] ||
  fail "no -debuginfo RPM beside ${native_rpm:-the RPM rpmbuild made}"
[ -n "$(ls -- stack-probe-debugsource-[0-9]*."$(uname -m)".rpm 2>/dev/null)" ] ||
  fail "no -debugsource RPM beside ${native_rpm:-the RPM rpmbuild made}"
report=$(rpmlint -c "$root/packaging/rpmlint.toml" $srpm $native_rpm "$recipe" 2>&1)
echo "$report"
unexplained=$(grep -E ': [EW]: ' <<<"$report" | grep -vE ': E: no-signature$' |
  grep -vE ": W: ($(tr '\n' '|' <<<"$explained" | sed 's/|$//'))( |$)")
[ -z "$unexplained" ] || fail "rpmlint of the RPM recipe and what rpmbuild made:
$unexplained"
result "the RPMs: rpmlint, debugging information, architecture, requirements"

# line_ends FILE: how many of its lines end in CR LF, and how many there are, as "CRLF/LINES".
line_ends() {
  local lines crlf
  lines=$(tr -cd '\n' <"$1" | wc -c)
  crlf=$(grep -c $'\r$' "$1")
  echo "$crlf/$lines"
}
# windows_readme ZIP FILE: the ZIP's README.txt is written for Windows users:
# it names none of the source tree's Linux tools or scripts, and it gives the
# exit status a console shows at the end.
windows_readme() {
  local words
  words=$({
    grep -o -i -w -E 'apt|apt-get|bash|ulimit|qemu|[[:alnum:]_-]+[.]sh' "$2"
    grep -o -E '\<(tools|cmake|docs)/' "$2"
  } | sort -u | tr '\n' ' ')
  [ -z "$words" ] || fail "$1: README.txt names what a Windows user does not have: $words"
  grep -q -e '-1073741571' "$2" && grep -q '0xC00000FD' "$2" ||
    fail "$1: README.txt does not give the exit status, -1073741571 (0xC00000FD)"
}
for zip in "${zips[@]}"; do
  top=${zip%.zip}
  want=$(printf '%s\n' "$top/LICENSE.txt" "$top/README.txt" "$top/stack-probe.exe")
  held=$(unzip -Z1 "$zip" | grep -v '/$' | sort)
  [ "$held" = "$want" ] || fail "$zip holds:
$held"
  unzip -q -o "$zip" -d "$work/zip" || { fail "unzip $zip"; continue; }
  windows_readme "$zip" "$work/zip/$top/README.txt"
  for text in README.txt LICENSE.txt; do
    ends=$(line_ends "$work/zip/$top/$text")
    if [ "${ends%/*}" != "${ends#*/}" ] || [ "${ends#*/}" -eq 0 ]; then
      fail "$zip: $text has $ends lines ending in CR LF"
    fi
  done
  # The 64-bit MinGW objdump reads 32-bit programs too.
  headers=$(x86_64-w64-mingw32-objdump -p "$work/zip/$top/stack-probe.exe")
  field() { awk -v name="$1" '$1 == name {print $2; exit}' <<<"$headers"; }
  want_flags=(DYNAMIC_BASE NX_COMPAT)
  [ "$(field Magic)" = 020b ] && want_flags+=(HIGH_ENTROPY_VA)
  [ "$(field Subsystem)" = 00000003 ] || fail "$zip: Subsystem $(field Subsystem), not 3 (console)"
  [ $((16#$(field SizeOfStackReserve))) -eq $((0x100000)) ] ||
    fail "$zip: SizeOfStackReserve $(field SizeOfStackReserve), not 0x100000"
  flags=$(sed -n '/^DllCharacteristics/,/^[^[:space:]]/p' <<<"$headers")
  for flag in "${want_flags[@]}"; do
    grep -qw "$flag" <<<"$flags" || fail "$zip: DllCharacteristics lack $flag"
  done
  echo "$zip: $(field Magic) subsystem $(field Subsystem) stack $(field SizeOfStackReserve)" \
    "$(grep -oE '[A-Z_]{6,}' <<<"$flags" | tr '\n' ' ')"
done
result "the Windows ZIPs"

# The same sources elsewhere: their artefacts must be these. Unless another
# dist/ is given, the tarball is unpacked in a new folder and built there now,
# with the release date it holds.
if [ -z "$other" ]; then
  mkdir -p "$work/reproduced"
  if ! tar -xzf "$tarball" -C "$work/reproduced" ||
    ! (unset SOURCE_DATE_EPOCH; "$work/reproduced/$release/tools/dist.sh") >"$work/reproduce.log" 2>&1; then
    cat "$work/reproduce.log"
    fail "the second build, of $tarball in another folder, failed"
  fi
  other=$work/reproduced/$release/dist
fi
if [ -d "$other" ]; then
  [ "$(ls "$dist")" = "$(ls "$other")" ] || fail "the build in another directory made other files:
$(diff <(ls "$dist") <(ls "$other"))"
  for file in *; do
    [ -f "$other/$file" ] || continue
    if ! cmp -s "$file" "$other/$file"; then
      fail "$file differs when built in another directory"
      diffoscope --text - "$file" "$other/$file" | head -n 200
    fi
  done
fi
result "the same sources built elsewhere make the same artefacts"
echo "# the tarball, the Debian source package, ${#debs[@]} Debian packages, ${#rpms[@]} RPMs and ${#zips[@]} ZIPs"
