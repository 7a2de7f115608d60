#!/usr/bin/env bash
# The token filter (kep99 -t) at full-lexicon scale, side by side with the
# lexicon's own lookup and, optionally, an older kep99, on two texts: real
# running prose (bench/corpus.sh) and a list of distinct lexicon forms (no
# word met twice, so no memo helps). ROUNDS interleaved rounds, each program
# once a round, pinned to one processor; medians of words per second, peak
# memory (RSS) and wall time.
#
#   bash bench/filter.sh [--before PATH] [--before-base DIR] [--rounds N] [--words N] [--forms N]
#
#   --before PATH       an older kep99 in the same rounds
#   --before-base DIR   its base (default the same as kep99's)
#   --rounds N          rounds (default 3)
#   --words N           words of running text (default 1,000,000)
#   --forms N           distinct forms (default 1,000,000)
# kep99 is build-bench/kep99 (KEP99 names another); its base the benchmarks'
# full-lexicon base (tools/lexicon.sh into the cache, KEP names another).
set -euo pipefail
cd "$(dirname "$0")/.."
before="" before_base="" rounds=3 words=1000000 forms=1000000
while [ $# -gt 0 ]; do
  case $1 in
    --before) before=$(realpath "$2") ;;
    --before-base) before_base=$(realpath "$2")/ ;;
    --rounds) rounds=$2 ;;
    --words) words=$2 ;;
    --forms) forms=$2 ;;
    *) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2; exit 2 ;;
  esac
  shift 2
done
kep99=$(realpath "${KEP99:-build-bench/kep99}")
cache=${XDG_CACHE_HOME:-$HOME/.cache}/kep99
base=${KEP:-$cache/lexicon-build-bench/}
before_base=${before_base:-$base}
[ -x "$kep99" ] || { echo "filter: no program $kep99" >&2; exit 2; }
[ -f "$base/lexicon/triples.tsv" ] || { echo "filter: no lexicon base in $base (tools/lexicon.sh makes it)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kep99-filter-XXXXXX")
trap 'rm -rf "$work"' EXIT
iconv -f iso-8859-2 -t utf-8 "$(bash bench/corpus.sh "$words")" > "$work/prose.txt"
cut -f1 "$base/lexicon/triples.tsv" | awk '!s[$0]++' | shuf -n "$forms" --random-source=<(yes) > "$work/forms.txt"
jars=/usr/share/java
classpath="$base/lexicon:$jars/morfologik-stemming.jar:$jars/morfologik-fsa.jar:$jars/morfologik-polish.jar:$jars/hppc.jar"
# The lookup's words: those of the filter's tokens that are words.
for t in prose forms; do
  KEP=$base "$kep99" -t "$work/$t.txt" 2>/dev/null | awk -F'\t' 'NF > 2 && $3 != "interp" && $3 != "dig" && !($1 == p && $7 == l && $8 == s) {print $1; p = $1; l = $7; s = $8}' > "$work/$t.words"
done
cpu=$(( $(nproc) - 1 ))

runs="$work/runs.tsv"
: > "$runs"
measure() {  # measure ROW TEXT WORDS COMMAND...
  local row=$1 text=$2 n=$3
  shift 3
  /usr/bin/time -f '%e %M' -o "$work/time" taskset -c "$cpu" "$@" > /dev/null 2>/dev/null < "$work/$text.txt"
  read -r wall rss < "$work/time"
  printf '%s\t%s\t%s\t%s\t%s\n' "$row" "$text" "$n" "$wall" "$rss" >> "$runs"
}
for ((r = 1; r <= rounds; r++)); do
  for t in prose forms; do
    n=$(wc -l < "$work/$t.words")
    measure "kep99 -t" "$t" "$n" env KEP="$base" "$kep99" -t
    [ -z "$before" ] || measure "before -t" "$t" "$n" env KEP="$before_base" "$before" -t
    measure "lexicon lookup" "$t" "$n" sh -c "java -cp '$classpath' Lexicon lookup < '$work/$t.words'"
  done
done
python3 - "$runs" <<'EOF'
import collections, statistics, sys
rows = collections.defaultdict(list)
for line in open(sys.argv[1]):
    row, text, n, wall, rss = line.rstrip("\n").split("\t")
    rows[(text, row)].append((int(n), float(wall), int(rss)))
print("| text | program | words | words/s (median) | wall s (median) | peak RSS MiB (median) |")
print("|---|---|---|---|---|---|")
for (text, row), v in rows.items():
    n = v[0][0]
    wall = statistics.median(w for _, w, _ in v)
    rss = statistics.median(m for _, _, m in v) / 1024
    print(f"| {text} | {row} | {n:,} | {n / wall:,.0f} | {wall:.2f} | {rss:,.0f} |")
EOF
