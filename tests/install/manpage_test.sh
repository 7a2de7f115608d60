#!/usr/bin/env bash
# The manual page renders with man -l (and groff with all warnings on)
# without a single warning, has its sections, tells this build's version,
# and documents every option and environment variable that the usage text
# of the program lists.
#
#   manpage_test.sh PAGE KEP99
set -euo pipefail
page=$1 kep99=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

command -v man >/dev/null || fail "man is not installed (tools/deps.sh installs man-db)"
MANWIDTH=80 man --warnings -l "$page" >"$tmp/page" 2>"$tmp/man.err"
[ -s "$tmp/man.err" ] && { cat "$tmp/man.err"; fail "man -l warns"; }
groff -man -ww -Tutf8 -z "$page" 2>"$tmp/groff.err"
[ -s "$tmp/groff.err" ] && { cat "$tmp/groff.err"; fail "groff warns"; }

for s in NAME SYNOPSIS DESCRIPTION OPTIONS MENUS ENVIRONMENT FILES "EXIT STATUS" EXAMPLES "SEE ALSO"; do
  grep -q "^$s\$" "$tmp/page" || fail "no section $s"
done
version=$("$kep99" --version)
grep -q "^${version} " "$tmp/page" || fail "the page does not tell \"$version\""

# Every option of the usage text (a word beginning with '-' after blanks
# or a comma) and every variable of its environment list, among the terms
# of the page: the lines indented by exactly seven columns (an option may
# stand with its value, "--jobs=N").
words=$("$kep99" --help | iconv -f ISO-8859-2 -t UTF-8 |
  grep -oE '(^|[ ,])-[-a-z]+' | tr -d ' ,' | sort -u)
[ -n "$words" ] || fail "no options in the usage text"
grep -E '^ {7}[^ ]' "$tmp/page" >"$tmp/terms"
for w in $words KEP KEP_CONSOLE XDG_DATA_HOME; do
  grep -qE "(^ {7}|[ ,|])$w([ ,|=]|\$)" "$tmp/terms" || fail "the page does not document $w"
done
echo "manual page: no warnings, every option and variable documented ($(echo $words | wc -w) options)"
