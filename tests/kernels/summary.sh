#!/bin/sh
# Prints, as a Markdown table, what the kernels configuration's last runs
# showed for each architecture: the kernel, the page size, the permissions
# of [stack], and the levels each situation reached (several runs of one
# situation: each count seen, with how many runs showed it, the most
# frequent first).
#
#   sh tests/kernels/summary.sh [WORK-DIR]   (build/kernels/kernels)
set -eu
work=${1:-build/kernels/kernels}
echo "| arch | kernel | page | [stack] | plain | soft limits 512 KiB to unlimited | ulimit -s 512 | ulimit -s 256 | ulimit -s 768 | env -i | 400 kB environment | 1.97 MB environment |"
echo "| --- | --- | --- | --- | --- | --- | --- | --- | --- | --- | --- | --- |"
for dir in "$work"/*/runs; do
  arch=${dir%/runs}
  arch=${arch##*/}
  kernel=$(tr -d '\r' <"$dir/../console.log" | sed -n 's/.*kernel-test: \([^ ]*\) [^ ]*$/\1/p' | head -n 1)
  first=$(ls -d "$dir"/*-plain | head -n 1)
  page=$(sed -n 's/^page //p' "$first/figures")
  permissions=$(sed -n 's/^permissions //p' "$first/figures")
  levels() { # the level counts of the runs named like $1
    for run in "$dir"/*-$1; do grep -c '^Iteration' "$run/output" || :; done |
      sort | uniq -c | sort -k1,1nr -k2,2nr | awk '{ all[NR] = $2 " ×" $1; one = $2 }
        END { if (NR == 1) printf "%s", one; else for (i = 1; i <= NR; i++) printf "%s%s", (i > 1 ? ", " : ""), all[i] }'
  }
  printf '| %s | %s | %d KiB | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n' "$arch" "$kernel" \
    $((page / 1024)) "$permissions" "$(levels plain)" "$(levels 'soft_limit_*')" \
    "$(levels hard_limit_half)" "$(levels hard_limit_quarter)" "$(levels hard_limit_three_quarters)" \
    "$(levels environment_none)" "$(levels environment_400kb)" "$(levels environment_largest)"
done
