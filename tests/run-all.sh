#!/usr/bin/env bash
# Builds the project in every configuration it supports and runs its tests in
# each: gcc and clang at every optimisation level (link-time optimisation
# included), 32-bit x86 Linux, 32-bit x86 Windows under Wine, and the text
# library under sanitizers and a fuzzer; and clang-format, clang-tidy and
# cppcheck over the sources.
#
#   bash tests/run-all.sh            every configuration
#   bash tests/run-all.sh gcc-O2 ... only the named ones
#
# Each configuration builds in build-tests/NAME; its log is build-tests/NAME.log.
set -u
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-tests

configurations() {
  local cc opt
  for cc in gcc clang; do
    local cxx=g++
    [ "$cc" = clang ] && cxx=clang++
    echo "$cc-O0 -DCMAKE_CXX_COMPILER=$cxx -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0;-g"
    for opt in O1 O2 O3 Os; do
      echo "$cc-$opt -DCMAKE_CXX_COMPILER=$cxx -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-$opt;-DNDEBUG"
    done
    echo "$cc-O2-lto -DCMAKE_CXX_COMPILER=$cxx -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O2;-DNDEBUG -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON"
  done
  echo "linux-x86 -DCMAKE_TOOLCHAIN_FILE=$root/cmake/linux-x86.cmake -DCMAKE_BUILD_TYPE=Release"
  echo "windows-x86 -DCMAKE_TOOLCHAIN_FILE=$root/cmake/windows-x86-mingw.cmake -DCMAKE_BUILD_TYPE=Release"
  echo "sanitize --preset=sanitize"
  echo "checks -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DSTACK_PROBE_CHECKS=ON -DSTACK_PROBE_BENCH=ON"
}

# Configures, builds and tests one configuration; the arguments' ';' stand
# for spaces inside one flag value.
run_one() {
  local name=$1
  shift
  local dir=$out/$name args=()
  local a
  for a in "$@"; do args+=("${a//;/ }"); done
  {
    cmake -S "$root" -B "$dir" -DSTACK_PROBE_WERROR=ON "${args[@]}" &&
      cmake --build "$dir" -j 2 &&
      ctest --test-dir "$dir" --output-on-failure -j 4
  } >"$out/$name.log" 2>&1
}

mkdir -p "$out"
wanted=" $* "
jobs=$(( $(nproc) / 2 ))
[ "$jobs" -ge 1 ] || jobs=1
names=()
while read -r name args; do
  [ $# -eq 0 ] || [[ $wanted == *" $name "* ]] || continue
  names+=("$name")
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
  # shellcheck disable=SC2086
  run_one "$name" $args &
done < <(configurations)
wait

# What the Debian package of the native gcc build holds.
if [[ " ${names[*]} " == *" gcc-O2 "* ]] && [ -x "$out/gcc-O2/stack-probe" ]; then
  bash tests/check_packages.sh "$out/gcc-O2" | sed -n '/ holds:$/,/^---$/p'
fi

passed=0
failed=0
for name in "${names[@]}"; do
  log=$out/$name.log
  summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)
  if [ -z "$summary" ]; then
    echo "$name: did not build or run; the end of $log:"
    tail -n 30 "$log" | sed 's/^/    /'
    failed=$((failed + 1))
    continue
  fi
  total=${summary##* }
  bad=$(sed -E 's/.* ([0-9]+) tests failed.*/\1/' <<<"$summary")
  echo "$name: $summary"
  [ "$bad" -eq 0 ] || grep -E '^\s+[0-9]+ - ' "$log" | sed 's/^/    /'
  passed=$((passed + total - bad))
  failed=$((failed + bad))
done
echo "${#names[@]} configurations"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "${#names[@]}" -gt 0 ]
