#!/bin/sh
# Prints, as a Markdown table, what the kernels configuration's runs show
# for each architecture and Debian release: its kernel, the page size and
# the permissions of [stack], and for each situation the level counts its
# runs can reach. The kernel is named by the package of its flavour, as the
# booted kernel gives it (6.1.0-59-amd64 and 6.12.122+deb13-amd64:
# linux-image-amd64, the metapackage cmake/targets.txt names;
# tests/kernels/flavour.sh), not by its version, which changes with every
# update of Debian's kernels.
#
#   sh tests/kernels/summary.sh [--runs] [WORK-DIR...]   (build/kernels/kernels)
#
# A WORK-DIR holds one folder per boot (tests/kernels/boot.sh), each with
# its runs and the line "ARCH RELEASE PACKAGE" in its file booted; the runs
# of an architecture and release in several WORK-DIRs are taken together. The kernel places the stack's contents at a
# random offset below the top of [stack], so a count is not one run's: it is
# every count tests/lib/predict_levels.awk predicts for level 0 anywhere within
# one page of where each run of the situation had it (the offsets that
# page's randomness allows, given all those runs), or anywhere between the
# runs where they lie more than a page apart. Several counts read "18 or 19".
#
# With --runs it prints instead what each run showed, one line
# "ARCH RELEASE|COLUMN|VALUE" per run and column, after the table's heading
# line.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
mode=table
[ "${1:-}" != --runs ] || { mode=runs; shift; }
[ $# -gt 0 ] || set -- build/kernels/kernels

# The situations of each column, as the init names its runs.
columns='plain|plain
soft limits 512 KiB to unlimited|soft_limit_*
ulimit -s 512|hard_limit_half
ulimit -s 256|hard_limit_quarter
ulimit -s 768|hard_limit_three_quarters
env -i|environment_none
400 kB environment|environment_400kb
1.97 MB environment|environment_largest'
heading="| arch | release | kernel | page | [stack] | $(echo "$columns" | cut -d'|' -f1 | sed 's/$/ |/' | tr '\n' ' ' | sed 's/ $//')"

# One line per held run: "ARCH RELEASE" COLUMN SITUATION PAGE PERMISSIONS OFFSET LEVELS STEP RUN-DIR KERNEL.
runs() {
  for work in "$@"; do
    for dir in "$work"/*/runs; do
      [ -d "$dir" ] && read -r arch release _ <"$dir/../booted" || continue
      arch="$arch $release"
      name=$(tr -d '\r' <"$dir/../console.log" | sed -n 's/.*kernel-test: \([^ ]*\) [^ ]*$/\1/p' | head -n 1)
      kernel=linux-image-$(sh "$root/tests/kernels/flavour.sh" "$name") || kernel="no Debian kernel: \"$name\""
      # The step of this build, for a run that prints one level only.
      step=$(awk -v fields=step -f "$root/draw/probe_lines.awk" "$dir"/*-plain/output 2>/dev/null)
      echo "$columns" | while IFS='|' read -r column pattern; do
        for run in "$dir"/*-$pattern; do
          [ -f "$run/figures" ] || continue
          line=$(awk -v step="$step" -f "$root/draw/probe_lines.awk" -f "$root/tests/lib/predict_levels.awk" "$run/figures" "$run/output") || :
          name=${run##*/}
          echo "$arch|$column|${name#*-}|$(sed -n 's/^page //p' "$run/figures")|$(sed -n 's/^permissions //p' \
            "$run/figures")|$(echo "$line" | sed -n 's/.*offset \([0-9]*\).*/\1/p')|${line%% levels*}|$step|$run|$kernel"
        done
      done
    done
  done
}

echo "$heading"
if [ $mode = runs ]; then
  runs "$@" | while IFS='|' read -r arch column situation page permissions offset levels step run kernel; do
    printf '%s|kernel|%s\n%s|page|%d KiB\n%s|[stack]|%s\n%s|%s|%s\n' "$arch" "$kernel" "$arch" $((page / 1024)) \
      "$arch" "$permissions" "$arch" "$column" "$levels"
  done
  exit 0
fi

echo "$heading" | sed 's/[^|]\{1,\}/ --- /g'
all=$(runs "$@")
# The lines of $all whose first fields are $1 (and $2, $3).
of() { echo "$all" | awk -F'|' -v a="$1" -v c="${2:-}" -v s="${3:-}" '$1 == a && (c == "" || $2 == c) && (s == "" || $3 == s)'; }
echo "$all" | cut -d'|' -f1 | sort -u | while read -r arch release; do
  arch="$arch $release"
  first=$(of "$arch" plain | head -n 1)
  row="| ${arch% *} | $release | $(echo "$first" | cut -d'|' -f10) |"
  page=$(echo "$first" | cut -d'|' -f4)
  row="$row $((page / 1024)) KiB | $(echo "$first" | cut -d'|' -f5) |"
  cells=$(echo "$columns" | while IFS='|' read -r column pattern; do
    # Each count predicted between the two ends of the offsets a situation's runs allow.
    counts=$(of "$arch" "$column" | cut -d'|' -f3 | sort -u | while read -r situation; do
      runs_of=$(of "$arch" "$column" "$situation")
      window=$(echo "$runs_of" | awk -F'|' -v page="$page" '
        NR == 1 || $6 < lo { lo = $6 } NR == 1 || $6 > hi { hi = $6 }
        END { if (hi - lo < page) { a = hi - page + 1; b = lo + page - 1 } else { a = lo; b = hi }
              print (a < 0 ? 0 : a), b }')
      one=$(echo "$runs_of" | head -n 1)
      run=$(echo "$one" | cut -d'|' -f9)
      step=$(echo "$one" | cut -d'|' -f8)
      for offset in $window; do
        awk -v step="$step" -v offset="$offset" -f "$root/draw/probe_lines.awk" -f "$root/tests/lib/predict_levels.awk" "$run/figures" "$run/output" |
          sed -n 's/.*predicted \([0-9]*\)\( or \([0-9]*\)\)\{0,1\} .*/\1 \3/p'
      done | tr ' ' '\n' | grep . | sort -n | awk 'NR == 1 { lo = $1 } { hi = $1 } END { for (n = lo; n <= hi; n++) print n }'
    done | sort -nu | awk '{ n[NR] = $1 } END { for (i = 1; i <= NR; i++) printf "%s%d", (i == 1 ? "" : i == NR ? " or " : ", "), n[i] }')
    printf ' %s |' "$counts"
  done)
  echo "$row$(echo "$cells" | tr -d '\n')"
done
