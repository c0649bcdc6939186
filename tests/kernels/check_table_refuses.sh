#!/bin/sh
# Holds tests/kernels/check_table.sh to its word with one real run (FIXTURE,
# a plain run of 19 levels under Debian 12's amd64 kernel) and a table
# doctored for each case: a cell must name the run's count itself, so a
# cell of 18 (the run reached at least that) fails as one of 20 does; a row
# must match the run's kernel, page and [stack] and be keyed by
# architecture and release; a boot without a row fails, and a row without a
# boot, unless that boot was skipped.
#
#   check_table_refuses.sh CHECK-TABLE SUMMARY FIXTURE
set -u
# shellcheck source=../lib/harness.sh
. "$(dirname "$0")/../lib/harness.sh"
check=$1 summary=$2 fixture=$3
plan 13

runs=$work/kernels
mkdir -p "$runs/amd64-bookworm/runs/01-plain" "$runs/riscv64-trixie"
cp "$fixture/figures" "$fixture/output" "$runs/amd64-bookworm/runs/01-plain/"
echo "amd64 bookworm linux-image-6.1.0-59-amd64" >"$runs/amd64-bookworm/booted"
printf 'kernel-test: 6.1.0-59-amd64 x86_64\r\nkernel-test: 25 runs done\r\n' >"$runs/amd64-bookworm/console.log"
heading=$(sh "$summary" --runs "$runs" | head -n 1)
rest='| 19 | 9 | 4 | 14 | 19 | 12 | 2 |'

# name @ check_table's status @ the table's rows (";" between two) @ riscv64 trixie skipped
while IFS='@' read -r name wanted rows skipped; do
  [ -n "$name" ] || continue
  rm -f "$runs/riscv64-trixie/skipped"
  [ "$skipped" != yes ] || echo "riscv64 trixie: skipped" >"$runs/riscv64-trixie/skipped"
  {
    echo "## Under each target's own kernel"
    echo
    echo "$heading"
    echo "$heading" | sed 's/[^|]\{1,\}/ --- /g'
    echo "$rows" | tr ";" "\n" | sed "s/^/|/; s/\$/ $rest/"
  } >"$work/doc.md"
  got=0
  said=$(sh "$check" "$runs" "$work/doc.md" 2>&1) || got=$?
  if [ "$got" -ne "$wanted" ]; then
    not_ok "$name: check_table's status is $got, not $wanted: $said"
  else
    ok "$name: status $got${said:+: $(echo "$said" | head -n 1)}"
  fi
done <<'CASES'
the_runs_count@0@ amd64 | bookworm | linux-image-amd64 | 4 KiB | rw-p | 19@
one_of_the_counts_it_names@0@ amd64 | bookworm | linux-image-amd64 | 4 KiB | rw-p | 18 or 19@
the_first_of_three_counts@0@ amd64 | bookworm | linux-image-amd64 | 4 KiB | rw-p | 19, 20 or 21@
a_count_the_run_passed@1@ amd64 | bookworm | linux-image-amd64 | 4 KiB | rw-p | 18@
a_count_the_run_did_not_reach@1@ amd64 | bookworm | linux-image-amd64 | 4 KiB | rw-p | 20@
counts_around_the_runs@1@ amd64 | bookworm | linux-image-amd64 | 4 KiB | rw-p | 17, 18 or 20@
another_kernel@1@ amd64 | bookworm | linux-image-arm64 | 4 KiB | rw-p | 19@
another_page@1@ amd64 | bookworm | linux-image-amd64 | 64 KiB | rw-p | 19@
another_stack@1@ amd64 | bookworm | linux-image-amd64 | 4 KiB | rwxp | 19@
another_release@1@ amd64 | trixie | linux-image-amd64 | 4 KiB | rw-p | 19@
a_row_without_a_boot@1@ amd64 | bookworm | linux-image-amd64 | 4 KiB | rw-p | 19; riscv64 | trixie | linux-image-riscv64 | 4 KiB | rw-p | 19@
a_boot_without_a_row@1@ riscv64 | trixie | linux-image-riscv64 | 4 KiB | rw-p | 19@yes
a_row_whose_boot_was_skipped@0@ amd64 | bookworm | linux-image-amd64 | 4 KiB | rw-p | 19; riscv64 | trixie | linux-image-riscv64 | 4 KiB | rw-p | 19@yes
CASES
