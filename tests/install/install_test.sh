#!/usr/bin/env bash
# cmake --install into a scratch prefix: the programs, the manual page and
# the sample are where GNUInstallDirs puts them, and the installed kep99
# builds the installed sample base and analyses the installed sample text
# in batch mode into the checked-in expected results. The installed
# scripts (kep99-lexicon, kep99-shard) and kep99-import answer --help; the
# installed lexicon set-up makes a base of a few triples in the user's data
# directory, where the installed kep99 -t finds it.
#
# The library's example program (examples/analyse.cpp) is built against
# the prefix twice, with CMake (find_package(kep99)) and with pkg-config,
# and both give byte for byte what the installed "kep99 -t --json" gives.
# With PYTHON, the Python package installed in PYTHON_DIR under the prefix
# is imported from there through PYTHONPATH, outside the build tree, and
# gives what json.loads reads of those lines (PRELOAD: the sanitizer
# runtime the interpreter needs for a sanitized module).
#
#   install_test.sh BUILD_DIR SOURCE_DIR [CXX [FLAGS [PYTHON PYTHON_DIR [PRELOAD]]]]
set -euo pipefail
build=$1 src=$2 cxx=${3:-c++} flags=${4:-} python=${5:-} pydir=${6:-} preload=${7:-}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log"
sample=$prefix/share/kep99/sample
for f in bin/kep99 bin/kep99-import share/man/man1/kep99.1 include/kep99/kep99.h include/kep99/status.h \
         share/kep99/examples/analyse.cpp share/kep99/examples/CMakeLists.txt \
         share/kep99/sample/baza.x share/kep99/sample/slow98.kep share/kep99/sample/tekst.kep \
         'share/kep99/sample/expected/wyniki.kep' 'share/kep99/sample/expected/brak$$$.kep' \
         share/kep99/doc/README.md share/kep99/doc/codes.md share/kep99/doc/lexicon.md; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
for p in kep99 kep99-import kep99-lexicon kep99-shard; do
  [ -x "$prefix/bin/$p" ] || fail "not installed as a program: bin/$p"
done
[ -f "$prefix/share/kep99/lexicon/Lexicon.java" ] || fail "not installed: the lexicon's extractor"
# Each tells its usage on standard output with status 0; kep99-import
# refuses a command line it cannot read with status 1.
for p in kep99 kep99-import kep99-lexicon kep99-shard; do
  "$prefix/bin/$p" --help > "$tmp/help" 2> "$tmp/help.err" || fail "$p --help: status $?"
  [ -s "$tmp/help" ] && [ ! -s "$tmp/help.err" ] || fail "$p --help: no usage on standard output alone"
done
"$prefix/bin/kep99-import" -h | grep -q '^usage: kep99-import ' || fail "kep99-import -h"
if "$prefix/bin/kep99-import" only-one-word > /dev/null 2> "$tmp/err"; then fail "kep99-import took one word"; fi
grep -q '^usage: kep99-import ' "$tmp/err" || fail "kep99-import: no usage for a command line it cannot read"
# The installed shard script, on several texts for another machine and
# without rsync: said plainly, before any job.
mkdir "$tmp/no-rsync"
for c in dirname basename; do ln -s "$(command -v "$c")" "$tmp/no-rsync/$c"; done
printf '#!/bin/sh\nexit 0\n' > "$tmp/no-rsync/parallel" && chmod +x "$tmp/no-rsync/parallel"
if PATH=$tmp/no-rsync "$BASH" "$prefix/bin/kep99-shard" -S host a.txt b.txt > /dev/null 2> "$tmp/err"; then
  fail "kep99-shard ran without rsync"
fi
grep -q 'rsync, which is not installed' "$tmp/err" || { cat "$tmp/err"; fail "kep99-shard does not say that rsync is missing"; }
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
# The lexicon set-up as installed, from triples of one's own (a fourth
# field, as PoliMorf's has, is left out), into the user's data directory
# with no DIR: the installed kep99 -t then finds that base with KEP unset
# and no BAZA/ where it runs, and a second set-up reuses every step.
printf 'kota\tkot\tsubst:sg:gen:m2\tpospolita\nkot\tkot\tsubst:sg:nom:m2\npsa\tpies\tsubst:sg:gen:m2\n' > "$tmp/triples"
mkdir "$tmp/elsewhere"
(cd "$tmp/elsewhere" && env -u KEP XDG_DATA_HOME="$tmp/data" "$prefix/bin/kep99-lexicon" --triples ../triples \
  > "$tmp/lexicon.log" 2>&1) || { cat "$tmp/lexicon.log"; fail "kep99-lexicon --triples"; }
[ -f "$tmp/data/kep99/baza.kep" ] || fail "kep99-lexicon did not set up \$XDG_DATA_HOME/kep99"
[ "$(cat "$tmp/data/kep99/lexicon/triples.tsv")" = "$(cut -f1-3 "$tmp/triples")" ] ||
  fail "the triples used are not kept in DIR/lexicon/triples.tsv"
got=$(cd "$tmp/elsewhere" && printf 'kota psa\n' | env -u KEP XDG_DATA_HOME="$tmp/data" "$prefix/bin/kep99" -t | cut -f1-3)
[ "$got" = "$(printf 'kota\tkot\tsubst:sg:gen:m2\npsa\tpies\tsubst:sg:gen:m2\n')" ] || fail "kep99 -t on the set-up base: $got"
(cd "$tmp/elsewhere" && env -u KEP XDG_DATA_HOME="$tmp/data" "$prefix/bin/kep99-lexicon" --triples ../triples \
  > "$tmp/lexicon.log" 2>&1) || fail "kep99-lexicon a second time"
[ "$(grep -c ': up to date$' "$tmp/lexicon.log")" = 2 ] || { cat "$tmp/lexicon.log"; fail "the second set-up redid a step"; }
if (cd "$tmp/elsewhere" && env -u KEP XDG_DATA_HOME="$tmp/none" "$prefix/bin/kep99" -t < /dev/null 2> "$tmp/err"); then
  fail "kep99 -t ran without a base"
fi
grep -q "ani w $tmp/none/kep99/" "$tmp/err" || { cat "$tmp/err"; fail "kep99 -t does not say where it looked"; }
# The library from the prefix, as a program outside the tree uses it.
pc=$(find "$prefix" -name kep99.pc)
[ -n "$pc" ] || fail "no kep99.pc installed"
libdir=$(dirname "$(dirname "$pc")")
[ -f "$libdir/libkep99.a" ] && [ -e "$libdir/libkep99.so" ] || fail "the libraries are not in $libdir"
[ -f "$libdir/cmake/kep99/kep99Config.cmake" ] || fail "no CMake package installed"
CXX=$cxx CXXFLAGS=$flags LDFLAGS=$flags cmake -S "$prefix/share/kep99/examples" -B "$tmp/ex-cmake" \
  -DCMAKE_PREFIX_PATH="$prefix" >"$tmp/ex-cmake.log" 2>&1 || { cat "$tmp/ex-cmake.log"; fail "configuring the example"; }
cmake --build "$tmp/ex-cmake" >>"$tmp/ex-cmake.log" 2>&1 || { cat "$tmp/ex-cmake.log"; fail "building the example with CMake"; }
# shellcheck disable=SC2046,SC2086
"$cxx" -std=c++17 $flags "$prefix/share/kep99/examples/analyse.cpp" \
  $(PKG_CONFIG_PATH="$(dirname "$pc")" pkg-config --cflags --libs kep99) -o "$tmp/ex-pc" ||
  fail "building the example with pkg-config"
iconv -f ISO-8859-2 -t UTF-8 "$sample/tekst.kep" > "$tmp/tekst.txt"
# Notes, a comment, capitals, a character that Latin-2 lacks, a no-break
# space, a number, a compound.
printf 'Ala[=] ma „Kota”, %% komentarz\nRano[/] padał deszcz\n\nNIEBO niebo\tale\xc2\xa0i 3,14 de-szcz' >> "$tmp/tekst.txt"
for opts in "" "-s" "-p" "-s -p --markup"; do
  # shellcheck disable=SC2086
  KEP=$work/BAZA/ "$prefix/bin/kep99" -t --json $opts < "$tmp/tekst.txt" > "$tmp/want.json" 2>/dev/null ||
    fail "kep99 -t --json $opts"
  [ -s "$tmp/want.json" ] || fail "kep99 -t --json $opts wrote nothing"
  for ex in "$tmp/ex-cmake/analyse" "$tmp/ex-pc"; do
    # shellcheck disable=SC2086
    LD_LIBRARY_PATH=$libdir "$ex" "$work/BAZA" $opts < "$tmp/tekst.txt" > "$tmp/got.json" ||
      fail "$(basename "$ex") $opts"
    cmp "$tmp/want.json" "$tmp/got.json" || fail "$ex $opts differs from kep99 -t --json $opts"
  done
  [ -z "$python" ] && continue
  # shellcheck disable=SC2086
  (cd "$tmp" && PYTHONPATH=$prefix/$pydir LD_PRELOAD=$preload ASAN_OPTIONS=detect_leaks=0 PYTHONDONTWRITEBYTECODE=1 \
    "$python" - "$prefix/$pydir" "$work/BAZA" $opts <<'EOF'
import json, sys
import kep99
where, base, flags = sys.argv[1], sys.argv[2], sys.argv[3:]
assert kep99.__file__.startswith(where + "/"), kep99.__file__
got = kep99.Analyzer(base).analyse(open("tekst.txt", encoding="utf-8").read(),
                                   special_endings="-s" in flags, proposals="-p" in flags, markup="--markup" in flags)
assert got == [json.loads(line) for line in open("want.json", encoding="utf-8")], flags
EOF
  ) || fail "the installed Python module $opts"
done
if [ -n "$python" ]; then
  for f in __init__.py dask.py; do [ -f "$prefix/$pydir/kep99/$f" ] || fail "not installed: $pydir/kep99/$f"; done
fi
if LD_LIBRARY_PATH=$libdir "$tmp/ex-pc" "$tmp/no-such-base" < /dev/null > /dev/null 2> "$tmp/err"; then
  fail "the example opened a base that is not there"
fi
grep -q 'Baza jest niedostępna!: No such file or directory' "$tmp/err" || { cat "$tmp/err"; fail "missing base message"; }

echo "installed into a scratch prefix: $(find "$prefix" -type f | wc -l) files; the sample run gives the expected results"
