#!/usr/bin/env bash
# cmake --install into a scratch prefix: the programs, the manual page and
# the sample are where GNUInstallDirs puts them, and the installed kep99
# builds the installed sample base and analyses the installed sample text
# in batch mode into the checked-in expected results.
#
#   install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 src=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log"
sample=$prefix/share/kep99/sample
for f in bin/kep99 bin/kep99-import share/man/man1/kep99.1 \
         share/kep99/sample/baza.x share/kep99/sample/slow98.kep share/kep99/sample/tekst.kep \
         'share/kep99/sample/expected/wyniki.kep' 'share/kep99/sample/expected/brak$$$.kep' \
         share/kep99/doc/README.md share/kep99/doc/codes.md share/kep99/doc/lexicon.md; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
[ -x "$prefix/bin/kep99" ] && [ -x "$prefix/bin/kep99-import" ] || fail "the programs are not executable"
"$prefix/bin/kep99" --version | grep -qE '^kep99 [0-9]+\.[0-9]+\.[0-9]+$' || fail "installed kep99 --version"
MANWIDTH=80 man -l "$prefix/share/man/man1/kep99.1" | grep -q '^NAME$' || fail "installed page does not render"

# The sample base in a directory of one's own, as the manual page shows it.
work=$tmp/work
mkdir -p "$work/BAZA"
cp "$sample/baza.x" "$sample/slow98.kep" "$work/BAZA/"
(cd "$work" && printf 'b\nd\n/\n/\n' | "$prefix/bin/kep99" >build.log) || fail "the base build failed"
[ -s "$work/BAZA/baza.kep" ] && [ -s "$work/BAZA/baza.hsh" ] || fail "the base build wrote no base"
(cd "$work" && "$prefix/bin/kep99" -b "$sample/tekst.kep" >batch.log) || fail "the batch run failed"
for f in wyniki.kep 'brak$$$.kep'; do
  cmp "$work/$f" "$sample/expected/$f" || fail "$f differs from the installed expected results"
  cmp "$work/$f" "$src/data/sample/expected/$f" || fail "$f differs from data/sample/expected"
done
cmp "$work/BAZA/slow98.kep" "$src/data/sample/slow98.kep" || fail "the dictionary changed"
echo "installed into a scratch prefix: $(find "$prefix" -type f | wc -l) files; the sample run gives the expected results"
