#!/bin/sh
# Holds the kernels' table in docs/targets.md to the runs of the kernels
# configuration: every run's count must be one of those its cell names
# ("18 or 19"), its page size, the permissions of its [stack] and its
# kernel's flavour those of its row (one row per architecture and release),
# and every architecture and release booted must have a row, every row a
# boot. A boot the configuration skipped (Debian's pool did not serve its
# kernel) has no runs, and its row, where the table has one, is named as not
# held.
# What each run showed comes from tests/kernels/summary.sh --runs.
#
#   sh tests/kernels/check_table.sh WORK-DIR [DOC]   (docs/targets.md)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$1 doc=${2:-$root/docs/targets.md}
sh "$root/tests/kernels/summary.sh" --runs "$work" | awk -F'|' -v work="$work" -v doc="$doc" '
  function trim(s) { gsub(/^ +| +$/, "", s); return s }
  function arch_dir(key) { sub(/ /, "-", key); return key }
  # The doc: its table under the section heading, the first that starts so.
  FILENAME != "-" {
    if (/^## /) section = ($0 == "## Under each target'\''s own kernel")
    if (section && !done && index($0, "| arch | release | kernel |") == 1) {
      heading = $0
      for (i = 2; i < NF; i++) name[i] = trim($i)
      intable = done = 1
    } else if (intable && !/^\|/) intable = 0
    else if (intable && $2 !~ /^ *-+ *$/) {
      arch = trim($2) " " trim($3)
      row[arch] = 1
      for (i = 4; i < NF; i++) cell[arch, name[i]] = trim($i)
    }
    next
  }
  FNR == 1 {
    if (heading == "") { stop = 1; print doc ": no table \"| arch | release | kernel | ...\" under its section on the kernels"; exit 1 }
    if ($0 != heading) { print "the table'\''s heading is\n  " heading "\nand the runs give\n  " $0; stop = 1; exit 1 }
    next
  }
  {
    arch = $1; column = $2; value = $3
    booted[arch] = 1
    if (!(arch in row)) {
      if (!(arch in told)) print arch ": booted, and the table has no row for it"
      told[arch] = 1
      failed++
      next
    }
    # The values a cell names: "19", "18 or 19", "17, 18 or 19".
    text = cell[arch, column]
    n = split(text, each, /, | or /)
    ok = 0
    for (i = 1; i <= n; i++) if (each[i] == value) ok = 1
    if (!ok && !((arch, column, value) in shown)) {
      printf "%s, %s: the table says \"%s\", a run showed %s\n", arch, column, text, value
      shown[arch, column, value] = 1
      failed++
    }
  }
  END {
    if (stop) exit 1
    for (arch in row) if (!(arch in booted)) {
      if (system("test -f \"" work "/" arch_dir(arch) "/skipped\"") == 0)
        print arch ": not held: its boot was skipped (" work "/" arch_dir(arch) "/skipped)"
      else { print arch ": the table has a row for it, and " work " no boot of it"; failed++ }
    }
    exit failed > 0
  }' "$doc" -
