#!/usr/bin/env bash
# Checks what tools/dist.sh made in dist/ (and its logs in build-dist/), as a
# distribution would:
# - SHA256SUMS lists every artefact and each one matches it;
# - the release tarball holds the files it lists in .source-files and its
#   date in .source-date-epoch, no build tree and no dist/, and the Debian
#   source package's orig.tar.gz is the same file;
# - the Debian source package and the native binary package pass lintian
#   --fail-on error,warning (the native .changes), every Debian package
#   passes it with --pedantic too; blhc finds nothing in the log of any
#   dpkg-buildpackage run; the plain package build adds no -Werror and ran
#   the tests;
# - a Debian package for each Linux target, with Depends and its
#   architecture in its name;
# - each RPM lists the program (rpm -qlp) and names a source RPM that is in
#   dist/; rpmlint finds no error but no-signature (signing is the
#   publisher's step) in the RPMs, the SRPM and the RPM recipe, and in those made
#   by rpmbuild no warning but those the recipe's comments explain;
# - hardening-check says yes to everything it can see in the amd64 and i386
#   programs (its stack-clash pattern does not fit gcc's probe loop for a frame
#   of constant size, so "unknown" there is left to the project's own test);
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
#   tools/check-dist.sh [OTHER_DIST]
set -uo pipefail
root=$(cd -P "$(dirname "$0")/.." && pwd)
dist=$root/dist
logs=$root/build-dist
other=${1:+$(cd "$1" && pwd)}
export LC_ALL=C
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

missing=()
for tool in sha256sum lintian blhc dpkg-deb rpm rpmlint hardening-check unzip \
  i686-w64-mingw32-objdump x86_64-w64-mingw32-objdump diffoscope cmp; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ "${#missing[@]}" -gt 0 ]; then
  echo "FAIL: missing tools: ${missing[*]}"
  exit 1
fi
[ -f "$dist/SHA256SUMS" ] || { echo "FAIL: no $dist/SHA256SUMS; run tools/dist.sh"; exit 1; }
cd "$dist" || exit 1

# The sums: every file but SHA256SUMS listed once, and each one matching.
listed=$(awk '{print $2}' SHA256SUMS | sort)
present=$(find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%f\n' | sort)
[ "$listed" = "$present" ] || fail "SHA256SUMS does not list exactly the files in dist/:
$(diff <(echo "$listed") <(echo "$present"))"
sha256sum --quiet -c SHA256SUMS || fail "sha256sum -c SHA256SUMS"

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

# The Debian source package: lintian on the native build's .changes (the
# source and the binary package), blhc on every dpkg-buildpackage log, the
# tests run in the native build, and no -Werror added to a package build.
changes=$(find "$logs" -path "$logs/debian-$(dpkg --print-architecture)/*" -maxdepth 2 -name '*.changes' 2>/dev/null)
if [ -z "$changes" ] || [ ! -f *.dsc ]; then
  fail "no source package: no .dsc in dist/ or no .changes in $logs; run tools/dist.sh"
else
  lintian --fail-on error,warning "$changes" >"$work/changes.lintian" 2>&1 || {
    grep -v '^running with root privileges' "$work/changes.lintian"
    fail "lintian $(basename "$changes")"
  }
  native_log=$logs/debian-$(dpkg --print-architecture).log
  grep -qE '^100% tests passed, 0 tests failed out of [1-9]' "$native_log" ||
    fail "the native package build ran no tests, or not all passed ($native_log)"
fi
for log in "$logs"/debian-*.log; do
  [ -f "$log" ] || continue
  report=$(blhc --all "$log" 2>&1) && [ -z "$report" ] || { echo "$report"; fail "blhc $(basename "$log")"; }
  ! grep -qE -- '-Werror( |$)' "$log" || fail "$(basename "$log"): a package build with -Werror"
done

# As many packages as there are targets of each kind.
linux_targets=$((1 + $(find "$root/cmake/toolchains" -name 'linux-*.cmake' | wc -l)))
windows_targets=$(find "$root/cmake/toolchains" -name 'windows-*.cmake' | wc -l)
debs=(*.deb)
zips=(*.zip)
rpms=(*.rpm)
[ -e "${debs[0]}" ] || debs=()
[ -e "${zips[0]}" ] || zips=()
[ -e "${rpms[0]}" ] || rpms=()
[ "${#debs[@]}" -eq "$linux_targets" ] || fail "${#debs[@]} Debian packages for $linux_targets Linux targets"
[ "${#zips[@]}" -eq "$windows_targets" ] || fail "${#zips[@]} ZIPs for $windows_targets Windows targets"
[ "${#rpms[@]}" -gt 0 ] || fail "no RPM"

# lintian takes a few seconds a package, so four packages are checked at once.
for deb in "${debs[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge 4 ]; do wait -n; done
  { lintian --pedantic --fail-on error,warning,pedantic "$deb" >"$work/$deb.lintian" 2>&1; echo $? >"$work/$deb.status"; } &
done
wait
for deb in "${debs[@]}"; do
  arch=$(dpkg-deb -f "$deb" Architecture)
  [[ $deb == *_"$arch".deb ]] || fail "$deb says Architecture: $arch"
  [ -n "$(dpkg-deb -f "$deb" Depends)" ] || fail "$deb has no Depends"
  grep -v '^running with root privileges' "$work/$deb.lintian"
  [ "$(cat "$work/$deb.status")" = 0 ] || fail "lintian $deb"
  if [ "$arch" = amd64 ] || [ "$arch" = i386 ]; then
    dpkg-deb -x "$deb" "$work/$arch"
    report=$(hardening-check "$work/$arch/usr/bin/stack-probe" 2>&1)
    status=$?
    echo "${report//$work\//}"
    if [ "$status" -ne 0 ] || grep -q ': no' <<<"$report"; then
      fail "hardening-check $deb"
    fi
  fi
done

# rpmlint: no error but no-signature anywhere; in the RPM recipe and what rpmbuild
# made of it (the SRPM and the build machine's RPM) no warning but those the
# recipe's comments explain.
spec=$root/packaging/stack-probe.spec
explained=$(sed -nE 's/^# rpmlint warns ([a-z-]+):.*/\1/p' "$spec")
srpm=$(ls -- *.src.rpm 2>/dev/null)
[ -n "$srpm" ] || fail "no source RPM"
for rpm_file in "${rpms[@]}"; do
  listing=$(rpm -qlp "$rpm_file" 2>/dev/null)
  source_rpm=$(rpm -qp --qf '%{SOURCERPM}' "$rpm_file" 2>/dev/null)
  if [[ $rpm_file != *.src.rpm ]]; then
    grep -qx /usr/bin/stack-probe <<<"$listing" || fail "$rpm_file does not hold /usr/bin/stack-probe"
    [ -f "$source_rpm" ] || fail "$rpm_file names the source RPM '$source_rpm', which is not in dist/"
  fi
  report=$(rpmlint -c "$root/packaging/rpmlint.toml" "$rpm_file" 2>&1)
  errors=$(grep -E ': E: ' <<<"$report" | grep -v ': E: no-signature$')
  if [ -n "$errors" ] || ! grep -q ' packages and 0 specfiles checked' <<<"$report"; then
    echo "$report"
    fail "rpmlint $rpm_file"
  fi
done
native_rpm=$(ls -- *."$(uname -m)".rpm 2>/dev/null)
report=$(rpmlint -c "$root/packaging/rpmlint.toml" $srpm $native_rpm "$spec" 2>&1)
echo "$report"
unexplained=$(grep -E ': [EW]: ' <<<"$report" | grep -vE ': E: no-signature$' |
  grep -vE ": W: ($(tr '\n' '|' <<<"$explained" | sed 's/|$//'))( |$)")
[ -z "$unexplained" ] || fail "rpmlint of the RPM recipe and what rpmbuild made:
$unexplained"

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
  objdump=i686-w64-mingw32-objdump
  [[ $zip == *-windows-x86-64.zip ]] && objdump=x86_64-w64-mingw32-objdump
  headers=$("$objdump" -p "$work/zip/$top/stack-probe.exe")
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

if [ "$failed" -eq 0 ]; then
  echo "check-dist: all checks passed for the tarball, the Debian source package, ${#debs[@]} Debian packages, ${#rpms[@]} RPMs and ${#zips[@]} ZIPs"
fi
exit "$failed"
