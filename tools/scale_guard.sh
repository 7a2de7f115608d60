#!/usr/bin/env bash
# Guard of kep99's results at the scale of the full lexicon:
#
#   bash tools/scale_guard.sh [KEP99]            # check
#   bash tools/scale_guard.sh --record [KEP99]   # write tests/scale/checksums.txt anew
#
# (with --record, KEP_SCALE_PROGRAM may say in words which program KEP99 is.)
# Makes the real Polish text of tests/scale/checksums.txt ("words", through
# bench/corpus.sh), the full-lexicon base (tools/lexicon.sh, into a cache
# directory, reused while it is up to date), runs `KEP99 -b TEXT` in a scratch
# directory (KEP99: default the kep99 that tools/lexicon.sh builds in
# ${KEP_BUILD:-build}/), and compares the SHA-256 of what it leaves against
# the recorded ones:
#   text   the text itself: another text (other package versions) is no test
#   base   baza.x, baza.kep, baza.hsh, slow98.kep: a change shows that the
#          importer or the base builder changed its output
#   result wyniki.kep, brak$$$.kep, the standard output (the progress dots
#          and the figures of the timing report masked) and the exit status
# Then the library: the build is installed into a scratch prefix, the
# example program (examples/analyse.cpp) is built against it with CMake and
# with pkg-config, and each must write over the UTF-8 copy of the text, with
# the full lexicon, byte for byte what `KEP99 -t --json` writes.
# Every difference is reported; the status is 0 when all agree, 1 when any
# differs (the run's files are then kept for a look), 2 for a wrong call.
# Runs without a terminal or standard input, as root or as a user.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
data=tests/scale/checksums.txt
record=0
if [ "${1:-}" = --record ]; then record=1; shift; fi
[ $# -le 1 ] || { echo "usage: bash tools/scale_guard.sh [--record] [KEP99]" >&2; exit 2; }
bld=${KEP_BUILD:-build}
cache=${XDG_CACHE_HOME:-$HOME/.cache}/kep99
base=${KEP_SCALE_BASE:-$cache/lexicon-$(basename "$bld")}
words=$(sed -n 's/^words //p' "$data" 2>/dev/null || true)
if [ -z "$words" ]; then
  [ $record -eq 1 ] || { echo "scale guard: $data names no word count" >&2; exit 2; }
  words=100000
fi
start=$(date +%s)

echo "== text of $words words"
text=$(bash bench/corpus.sh "$words")
echo "$text"
echo "== lexicon base in $base"
KEP_BUILD=$bld bash tools/lexicon.sh "$base" > "$cache/scale-guard-lexicon.log" 2>&1 ||
  { cat "$cache/scale-guard-lexicon.log" >&2; echo "scale guard: tools/lexicon.sh failed" >&2; exit 1; }
sed -n '/^steps:/,/^files/p' "$cache/scale-guard-lexicon.log" | sed '$d'
kep99=$(realpath "${1:-$bld/kep99}")
[ -x "$kep99" ] || { echo "scale guard: no program $kep99" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kep99-scale-XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "== $kep99 -b $(basename "$text")"
t0=$(date +%s)
status=0
(cd "$work" && KEP="$base/" "$kep99" -b "$text" < /dev/null > stdout.raw 2>&1) || status=$?
echo "   $(( $(date +%s) - t0 )) s, exit status $status"
# The alarm's progress dots (one each 20 seconds) stand alone on the line
# before the counts; the figures after the labels of the timing report vary.
LC_ALL=C awk '
  /^\.+$/ { print ""; next }
  t { gsub(/[0-9]+(\.[0-9]+)?/, "#.##") }
  /^Czas analizy zbioru:/ { t = 1 }
  { print }' "$work/stdout.raw" > "$work/stdout"
echo "$status" > "$work/status"

sum() { if [ -f "$1" ]; then sha256sum < "$1" | cut -d' ' -f1; else echo missing; fi; }
now=$(mktemp)
trap 'rm -rf "$work" "$now"' EXIT
{
  echo "text $(basename "$text") $(sum "$text")"
  for f in baza.x baza.kep baza.hsh slow98.kep; do echo "base $f $(sum "$base/$f")"; done
  for f in 'wyniki.kep' 'brak$$$.kep' stdout status; do echo "result $f $(sum "$work/$f")"; done
} > "$now"

if [ $record -eq 1 ]; then
  analysed=$(grep -a 'Zanalizowano' "$work/stdout.raw" | grep -oE '[0-9]+' || true)
  {
    echo "# Checksums of tools/scale_guard.sh: kep99's results over a real Polish text"
    echo "# with the full-lexicon base (SHA-256)."
    echo "# Recorded $(date -u +%Y-%m-%d) with the program ${KEP_SCALE_PROGRAM:-$(basename "$kep99")}; the base"
    echo "# built by tools/lexicon.sh at commit $(git rev-parse --short HEAD 2>/dev/null || echo '?')."
    echo "# Text: bash bench/corpus.sh $words: $(awk '{ w += NF } END { print w }' "$text") words between blanks"
    echo "# (kep99: \"Zanalizowano $analysed form.\"), $(stat -c %s "$text") bytes, from the packages"
    sed 's/^/#   /' "$(dirname "$text")/packages.txt"
    echo "# Lexicon: libmorfologik-stemming2-java $(dpkg-query -W -f '${Version}' libmorfologik-stemming2-java)."
    echo "# After a change that is meant to change them: bash tools/scale_guard.sh --record"
    echo "words $words"
    cat "$now"
  } > "$data"
  echo "recorded in $data ($(( $(date +%s) - start )) s)"
  exit 0
fi

bad=0
echo "== the library's example against $(basename "$kep99") -t --json"
t0=$(date +%s)
utf="$text.utf8"
[ -f "$utf" ] || iconv -f ISO-8859-2 -t UTF-8 "$text" > "$work/text.utf8"
[ -f "$utf" ] || utf="$work/text.utf8"
if cmake --install "$bld" --prefix "$work/prefix" > "$work/install.log" 2>&1 &&
   cmake -S "$work/prefix/share/kep99/examples" -B "$work/ex-cmake" -DCMAKE_PREFIX_PATH="$work/prefix" \
     -DCMAKE_BUILD_TYPE=Release > "$work/ex.log" 2>&1 && cmake --build "$work/ex-cmake" >> "$work/ex.log" 2>&1; then
  pc=$(find "$work/prefix" -name kep99.pc)
  # shellcheck disable=SC2046
  c++ -std=c++17 -O2 "$work/prefix/share/kep99/examples/analyse.cpp" \
    $(PKG_CONFIG_PATH=$(dirname "$pc") pkg-config --cflags --libs kep99) -o "$work/ex-pc" >> "$work/ex.log" 2>&1 || true
  libdir=$(dirname "$(dirname "$pc")")
  KEP="$base/" "$kep99" -t --json "$utf" > "$work/want.json" 2>/dev/null || echo "   kep99 -t --json failed"
  for ex in "$work/ex-cmake/analyse" "$work/ex-pc"; do
    if [ ! -x "$ex" ]; then
      echo "DIFFERENT LIBRARY: $(basename "$ex") was not built (see $work/ex.log)"; bad=1; continue
    fi
    LD_LIBRARY_PATH=$libdir "$ex" "$base" < "$utf" > "$work/got.json" 2>/dev/null || true
    if cmp -s "$work/want.json" "$work/got.json"; then
      echo "   $ex: $(wc -l < "$work/got.json") lines, the same bytes"
    else
      echo "DIFFERENT LIBRARY: $ex does not write what -t --json writes"; bad=1
    fi
  done
else
  cat "$work/install.log" "$work/ex.log" 2>/dev/null
  echo "DIFFERENT LIBRARY: the install or the example's build failed"; bad=1
fi
echo "   $(( $(date +%s) - t0 )) s"
while read -r kind name want; do
  got=$(awk -v k="$kind" -v n="$name" '$1 == k && $2 == n { print $3 }' "$now")
  [ "$got" = "$want" ] && continue
  bad=1
  case $kind in
    text) echo "DIFFERENT TEXT: $name is not the recorded one (other package versions?); recorded with:"
          sed -n 's/^#   /    /p' "$data"
          echo "  now:"; sed 's/^/    /' "$(dirname "$text")/packages.txt" ;;
    base) echo "DIFFERENT BASE: $name differs from the recorded one: the importer or the base builder changed its output" ;;
    result) if [ "$got" = missing ]; then echo "DIFFERENT RESULT: $name was not written"
            else echo "DIFFERENT RESULT: $name differs from the recorded one"; fi ;;
  esac
done < <(grep -E '^(text|base|result) ' "$data")
if [ $bad -ne 0 ]; then
  kept="$cache/scale-guard-last"
  rm -rf "$kept"
  cp -r "$work" "$kept"
  echo "scale guard: FAILED; the run's files are in $kept ($(( $(date +%s) - start )) s)"
  exit 1
fi
echo "scale guard: text, base and results as recorded ($(( $(date +%s) - start )) s)"
