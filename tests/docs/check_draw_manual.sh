#!/bin/sh
# The drawing tool's manual page and its --help name the same options, each
# with the same value, the same synopsis, and the options the tool's getopts
# takes; and each exit status the page gives is one the tool's code uses.
# shellcheck source=../lib/harness.sh
. "$(dirname "$0")/../lib/harness.sh"
tool=$root/draw/draw-stack.sh
page=$root/draw/stack-probe-draw.1.in
plan 4
sh "$tool" --help >"$work/help" || { not_ok "--help: status $?"; exit 1; }

# The options, "-X VALUE" or "-X", one a line, sorted: from --help's list
# (lines "  -X VALUE ..." and "  -h, --help"), from the page's OPTIONS
# (".BI \-X " VALUE"" and ".BR \-h ", " \-\-help"), and from getopts.
sed -nE 's/^  (-[a-z]( [A-Z][A-Za-z.]*)?|-h, --help)( .*)?$/\1/p' "$work/help" | sort >"$work/help-options"
sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$page" |
  sed -nE -e 's/^\.BI \\-([a-z]) " ([A-Z][A-Za-z.]*)"$/-\1 \2/p' -e 's/^\.BR \\-h ", " \\-\\-help$/-h, --help/p' |
  sort >"$work/page-options"
getopts=$(sed -nE 's/^while getopts :([a-z:]+) .*/\1/p' "$tool")
echo "$getopts" | sed 's/\([a-z]\)/\n\1/g' | sed -n 's/^\([a-z]\)\(:*\)$/\1\2/p' | sort >"$work/getopts"
sed 's/^-\([a-z]\)\( .*\)\{0,1\}$/\1/' "$work/help-options" | grep -v '^-h, --help$' | sort >"$work/help-letters"
sed 's/^\(.\).*/\1/' "$work/getopts" | sort >"$work/getopts-letters"

if [ -s "$work/help-options" ] && cmp -s "$work/help-options" "$work/page-options"; then
  ok "the page and --help name the options $(tr '\n' ';' <"$work/help-options")"
else
  not_ok "the page's options and --help's differ: $(diff "$work/page-options" "$work/help-options" | grep '^[<>]' | tr '\n' ' ')"
fi
if [ -s "$work/getopts" ] && cmp -s "$work/help-letters" "$work/getopts-letters" && ! grep -qv ':$' "$work/getopts"; then
  ok "--help's options, each with a value, are getopts' $getopts"
else
  not_ok "--help names $(tr '\n' ' ' <"$work/help-letters"), getopts takes $getopts"
fi

# The synopsis: --help's usage line less its "usage: sh PATH", and the
# page's SYNOPSIS, its words joined.
help_synopsis=$(sed -nE 's/^usage: sh [^ ]+ (.*)$/\1/p' "$work/help" | sed 's/\.\.\.\]/ ...]/g')
page_synopsis=$(sed -n '/^\.SH SYNOPSIS/,/^\.br/p' "$page" | sed -e '1,2d' -e '$d' |
  sed -E -e 's/^\.[A-Z]+ //' -e 's/\\-/-/g' -e 's/^\[ (-.)$/[\1/' | tr '\n' ' ' |
  sed -E -e 's/\[ /[/g' -e 's/ \]/]/g' -e 's/ $//')
if [ -n "$help_synopsis" ] && [ "$help_synopsis" = "$page_synopsis" ]; then
  ok "the synopsis: $help_synopsis"
else
  not_ok "the page's synopsis is \"$page_synopsis\", --help's \"$help_synopsis\""
fi

# Exit statuses: the page's EXIT STATUS names 0, 1 and 2; the tool exits 2
# for a wrong use and its awk program 1 for a refused input.
statuses=$(sed -n '/^\.SH EXIT STATUS/,/^\.SH /p' "$page" | grep -oE '(^|; )[0-9]+ ' | tr -dc '0-9\n' | tr '\n' ' ')
if [ "$statuses" = "0 1 2 " ] && grep -q 'exit 2$' "$tool" && grep -q 'exit 1$' "$root/draw/draw-stack.awk"; then
  ok "the page's exit statuses 0, 1 and 2 are the tool's"
else
  not_ok "the page's exit statuses are '$statuses', not 0 1 2, or the tool no longer exits 1 and 2"
fi
