#!/usr/bin/env bash
# kep99 at full-lexicon scale, side by side with the lexicon's own lookup:
#
#   bash bench/compare.sh [OPTIONS]
#
# Builds kep99 and kep99-import (RelWithDebInfo, the project's default, in
# build-bench/), the sample base, the full-lexicon base (tools/lexicon.sh,
# into a cache directory), makes the real Polish text (bench/corpus.sh), and
# measures, in ROUNDS interleaved rounds (each round runs every program once,
# in turn), each program pinned to one processor:
#   kep99 (sample)    kep99 -b TEXT with the sample base
#   kep99 (lexicon)   kep99 -b TEXT with the full-lexicon base
#   lexicon lookup    the importer's `Lexicon lookup` (the lexicon's own
#                     library, on the same data) over the words of TEXT
#   start-up          kep99 -b of an empty text with the full-lexicon base
#   base build        the base menu's "b" and "d" over the lexicon's baza.x
#   import            kep99-import of the lexicon's triples
# and prints the medians: words per second, peak memory (RSS), CPU and wall
# time.
#
# Options (the environment variables KEP99, KEP99_IMPORT name the programs too):
#   --kep99 PATH          the kep99 measured (default: build-bench/kep99)
#   --import PATH         the kep99-import measured (default: build-bench's)
#   --before PATH         also an older kep99, in the same rounds (rows "before")
#   --before-import PATH  also an older kep99-import
#   --words N             the text (default 1,000,000 words)
#   --lexicon-words N     the text of kep99's lexicon row (default: --words)
#   --before-words N      the text of the older kep99's lexicon row (default
#                         100,000: an old engine can be slow at this scale)
#   --text FILE           the text of every row instead of bench/corpus.sh's
#                         (ISO-8859-2; a packages.txt beside it says what it
#                         is): a list of distinct forms, one a line, shows
#                         the speed of words met for the first time
#   --rounds N            rounds (default 3)
#   --cpu N | none        the processor of every measured run (default: the
#                         last one this process may use); none: not pinned
#   --only LIST           the rows to measure, of: sample,lexicon,lookup,startup,build,import
# Needs about 3 GB in ${TMPDIR:-/tmp} for the results of the lexicon rows.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
kep99=${KEP99:-}
import=${KEP99_IMPORT:-}
before="" before_import="" words=1000000 lexicon_words="" before_words=100000 rounds=3 cpu="" only="" textfile=""
while [ $# -gt 0 ]; do
  case $1 in
    --kep99) kep99=$2 ;;
    --import) import=$2 ;;
    --before) before=$2 ;;
    --before-import) before_import=$2 ;;
    --words) words=$2 ;;
    --lexicon-words) lexicon_words=$2 ;;
    --before-words) before_words=$2 ;;
    --rounds) rounds=$2 ;;
    --text) textfile=$(realpath "$2") ;;
    --cpu) cpu=$2 ;;
    --only) only=$2 ;;
    *) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2; exit 2 ;;
  esac
  [ $# -ge 2 ] || { echo "compare: $1 wants a value" >&2; exit 2; }
  shift 2
done
lexicon_words=${lexicon_words:-$words}
wants() { [ -z "$only" ] || [[ ,$only, == *,$1,* ]]; }

bash tools/deps.sh >&2
need=()
[ -x /usr/bin/time ] || need+=(time)
command -v taskset >/dev/null || need+=(util-linux)
if [ ${#need[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${need[@]}" >&2
fi
if [ -z "$cpu" ]; then
  cpu=$(taskset -pc $$ | sed 's/.*: //; s/.*[,-]//')
fi
pin=()
[ "$cpu" = none ] || pin=(taskset -c "$cpu")

echo "== building kep99 and kep99-import in build-bench/" >&2
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEP_TESTS=OFF >/dev/null
cmake --build build-bench -j4 --target kep99 kep99-import >/dev/null
kep99=$(realpath "${kep99:-build-bench/kep99}")
import=$(realpath "${import:-build-bench/importer/kep99-import}")
[ -z "$before" ] || before=$(realpath "$before")
[ -z "$before_import" ] || before_import=$(realpath "$before_import")
for p in "$kep99" "$import" $before $before_import; do
  [ -x "$p" ] || { echo "compare: no program $p" >&2; exit 2; }
done

cache=${XDG_CACHE_HOME:-$HOME/.cache}/kep99
lex="$cache/lexicon-build-bench"
echo "== full-lexicon base in $lex" >&2
KEP_BUILD=build-bench bash tools/lexicon.sh "$lex" > "$cache/compare-lexicon.log" 2>&1 ||
  { cat "$cache/compare-lexicon.log" >&2; exit 1; }
echo "== texts" >&2
if [ -n "$textfile" ]; then
  text=$textfile text_lexicon=$textfile text_before=$textfile
else
  text=$(bash bench/corpus.sh "$words")
  text_lexicon=$(bash bench/corpus.sh "$lexicon_words")
  text_before=$(bash bench/corpus.sh "$before_words")
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/kep99-compare-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/sample"
cp data/sample/baza.x "$work/sample/"
(cd "$work/sample" && printf 'b\nb\nd\n/\n/\n' | KEP="$work/sample/" "$kep99" >/dev/null)
: > "$work/empty.kep"
# The lookup's input: the words of the text as kep99's word reader cuts them
# (notes and comments left out), each as written in the text.
python3 - "$text" "$work/words.txt" <<'EOF'
import sys
sys.path.insert(0, "importer")
from compare import read_words
with open(sys.argv[1], "rb") as f:
    data = f.read()
words = [c.token.written for c in read_words(data) if c.token is not None]
with open(sys.argv[2], "w", encoding="utf-8") as f:
    f.write("".join(w + "\n" for w in words))
EOF
jars=/usr/share/java
classpath="$lex/lexicon:$jars/morfologik-stemming.jar:$jars/morfologik-fsa.jar:$jars/morfologik-polish.jar:$jars/hppc.jar"
records=$(grep -c '^;' "$lex/baza.x")

runs="$work/runs.tsv"
: > "$runs"
# measure ROW ROUND COUNT-KIND DIR COMMAND...: one timed run in DIR, which is
# emptied afterwards; COUNT-KIND says how its count of words is found.
measure() {
  local row=$1 round=$2 kind=$3 dir=$4 status=0 count=0
  shift 4
  mkdir -p "$dir"
  echo "   round $round: $row" >&2
  (cd "$dir" && /usr/bin/time -f '%e %U %S %M' -o "$work/time" "${pin[@]}" "$@" < "${stdin:-/dev/null}" > "$work/out" 2>&1) ||
    status=$?
  if [ $status -ne 0 ]; then
    echo "compare: $row ended with status $status:" >&2
    tail -n 20 "$work/out" >&2
    exit 1
  fi
  case $kind in
    forms) count=$(grep -a 'Zanalizowano' "$work/out" | grep -oE '[0-9]+') ;;
    tokens) count=$(wc -l < "$work/words.txt") ;;
    records) count=$(( $(stat -c %s "$dir/baza.kep") / 112 ))
             [ "$count" -eq "$records" ] || { echo "compare: $row built $count of $records records" >&2; exit 1; } ;;
  esac
  read -r wall user sys kib < "$work/time"
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$row" "$round" "$wall" "$user" "$sys" "$kib" "$count" >> "$runs"
  rm -rf "$dir"
}
# build_base ROW ROUND KEP99: the base menu's "b", "d" over a copy of baza.x.
build_base() {
  mkdir -p "$work/b"
  cp "$lex/baza.x" "$work/b/"
  stdin="$work/bd" measure "$1" "$2" records "$work/b" env KEP="$work/b/" "$3"
}
printf 'b\nd\n/\n/\n' > "$work/bd"

progs=("kep99:$kep99")
[ -z "$before" ] || progs+=("before:$before")
importers=("kep99:$import")
[ -z "$before_import" ] || importers+=("before:$before_import")
for ((r = 1; r <= rounds; r++)); do
  for row in sample lexicon; do
    wants $row || continue
    for p in "${progs[@]}"; do
      name=${p%%:*} prog=${p#*:} base="$work/sample/" t=$text
      if [ $row = lexicon ]; then
        base="$lex/" t=$text_lexicon
        [ "$name" = kep99 ] || t=$text_before
      fi
      measure "$name ($row)" $r forms "$work/run" env KEP="$base" "$prog" -b "$t"
    done
  done
  if wants lookup; then
    stdin="$work/words.txt" measure "lexicon lookup" $r tokens "$work/run" java -cp "$classpath" Lexicon lookup
  fi
  if wants startup; then
    for p in "${progs[@]}"; do
      measure "${p%%:*} start-up" $r forms "$work/run" env KEP="$lex/" "${p#*:}" -b "$work/empty.kep"
    done
  fi
  if wants build; then
    for p in "${progs[@]}"; do build_base "${p%%:*} base build" $r "${p#*:}"; done
  fi
  if wants import; then
    for p in "${importers[@]}"; do
      measure "${p%%:*} import" $r none "$work/imp" "${p#*:}" "$lex/lexicon/triples.tsv" "$work/imp/"
    done
  fi
done

describe() {  # describe TEXT: its words, bytes and packages
  printf '%s: %s words, %s bytes' "$1" "$(awk '{ w += NF } END { print w }' "$1")" "$(stat -c %s "$1")"
}
{
  built=""
  sources=(. ':(exclude)bench' ':(exclude)tools' ':(exclude)tests' ':(exclude)docs' ':(exclude)*.md')
  [ "$kep99" != "$repo/build-bench/kep99" ] ||
    built=" (RelWithDebInfo; program sources of commit $(git log -1 --format=%h -- "${sources[@]}")$(git diff --quiet HEAD -- "${sources[@]}" || echo ', changed since'))"
  echo "kep99:  $kep99$built"
  [ -z "$before" ] || echo "before: $before"
  echo "import: $import${before_import:+ (before: $before_import)}"
  echo "text:   $(describe "$text")"
  [ "$text_lexicon" = "$text" ] || echo "        kep99 (lexicon): $(describe "$text_lexicon")"
  [ -z "$before" ] || ! wants lexicon || echo "        before (lexicon): $(describe "$text_before")"
  echo "        from $(tr '\n' ',' < "$(dirname "$text")/packages.txt" | sed 's/,$//; s/,/, /g')"
  echo "base:   $lex ($records records, $(( $(stat -c %s "$lex/slow98.kep") / 47 )) dictionary pairs)"
  echo "runs:   $rounds interleaved rounds, medians; each run on processor $cpu alone ($(nproc) here)"
} > "$work/head"
python3 - "$runs" "$work/head" <<'EOF'
import statistics, sys
rows = {}
for line in open(sys.argv[1]):
    row, _, wall, user, sys_, kib, count = line.rstrip("\n").split("\t")
    rows.setdefault(row, []).append((float(wall), float(user) + float(sys_), int(kib), int(count)))
med = lambda xs: statistics.median(xs)
print(open(sys.argv[2]).read(), end="")

def fig(row):
    r = rows[row]
    wall = med(x[0] for x in r)
    return dict(wall=wall, cpu=med(x[1] for x in r), mib=med(x[2] for x in r) / 1024,
                count=med(x[3] for x in r), lo=min(x[0] for x in r), hi=max(x[0] for x in r),
                rate=med(x[3] / x[0] if x[0] else 0 for x in r))

head = "%-18s %10s %11s %10s %9s %9s  %s" % ("", "words", "words/s", "peak RSS", "CPU s", "wall s", "(wall min-max)")
speed = [r for r in rows if r.endswith(("(sample)", "(lexicon)")) or r == "lexicon lookup"]
if speed:
    print()
    print(head)
    for row in speed:
        f = fig(row)
        print("%-18s %10d %11.0f %7.1f MiB %9.2f %9.2f  (%.2f-%.2f)" %
              (row, f["count"], f["rate"], f["mib"], f["cpu"], f["wall"], f["lo"], f["hi"]))
    print("words: kep99 rows count its own \"Zanalizowano N form.\"; the lookup counts the words it was")
    print("given, the text cut as kep99's word reader cuts it, one a line, each looked up as written,")
    print("capitalised and in capitals; its time includes the start of the Java machine.")
other = [r for r in rows if r not in speed]
if other:
    print()
    print("%-18s %10s %9s %9s  %s" % ("", "peak RSS", "CPU s", "wall s", "(wall min-max)"))
    for row in other:
        f = fig(row)
        print("%-18s %6.1f MiB %9.2f %9.2f  (%.2f-%.2f)" % (row, f["mib"], f["cpu"], f["wall"], f["lo"], f["hi"]))
    print("start-up: kep99 -b of an empty text with the full-lexicon base; base build: the base menu's")
    print("\"b\", \"d\" over the lexicon's baza.x; import: kep99-import of the lexicon's triples.tsv.")
EOF
