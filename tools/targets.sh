#!/bin/sh
# Reads cmake/targets.txt, the list of targets.
#
#   tools/targets.sh                       every target's name, in order
#   tools/targets.sh FIELD                 "NAME VALUE" for every target
#   tools/targets.sh FIELD NAME            that target's FIELD (status 1 if
#                                          NAME is not a target)
#   tools/targets.sh --where FIELD WORD    the names of the targets whose
#                                          FIELD holds WORD
#   tools/targets.sh --release-preset NAME the preset of NAME's release
#                                          build: NAME-release, or `release`
#                                          for the native target
set -eu
list=$(dirname "$0")/../cmake/targets.txt

# Prints "NAME<TAB>VALUE" for FIELD ($1) of every target.
field() {
  awk -v want="$1" '
    /^#/ { next }
    /^[[:space:]]*$/ { name = ""; next }
    {
      key = $0; sub(/:.*/, "", key)
      value = $0; sub(/^[^:]*:[[:space:]]*/, "", value); sub(/[[:space:]]+$/, "", value)
      if (key == "Target") name = value
      if (key == want) print name "\t" value
    }' "$list"
}

case $# in
0) field Target | cut -f1 ;;
1) field "$1" | tr '\t' ' ' ;;
2)
  if [ "$1" = --release-preset ]; then
    toolchain=$(field Toolchain | awk -F '\t' -v name="$2" '$1 == name { print $2; found = 1 } END { exit !found }') || exit 1
    if [ "$toolchain" = native ]; then echo release; else echo "$2-release"; fi
    exit 0
  fi
  field "$1" | awk -F '\t' -v name="$2" '$1 == name { print $2; found = 1 } END { exit !found }' ;;
3)
  [ "$1" = --where ] || { echo "usage: tools/targets.sh [FIELD [NAME] | --where FIELD WORD | --release-preset NAME]" >&2; exit 2; }
  field "$2" | awk -F '\t' -v word="$3" '{ n = split($2, w, " "); for (i = 1; i <= n; i++) if (w[i] == word) { print $1; break } }'
  ;;
*) echo "usage: tools/targets.sh [FIELD [NAME] | --where FIELD WORD | --release-preset NAME]" >&2; exit 2 ;;
esac
