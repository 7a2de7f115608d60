#!/usr/bin/env bash
# Readers while the base is replaced: builds (the base menu's "d") or
# imports (kep99-import) replace a base again and again, growing and
# shrinking it in turn, while reader loops start `kep99 -t -p` on a text
# over and over. Every reader's output must be the old base's or the new
# one's, byte for byte, with status 0 and nothing on standard error.
#
#   bash bench/readers.sh [-b BUILD] [-n REPLACEMENTS] [-r READERS] build|import SOURCE_OR_TRIPLES TEXT
#
# build:  SOURCE is a base source; the two bases are SOURCE and its first
#         half (lines starting with ';').
# import: TRIPLES is a triples file; the two bases are its import and the
#         import of its first half.
# BUILD is the build folder of the programs (default build); REPLACEMENTS
# (default 6) and READERS (default 4) loops. Prints the counts: runs that
# gave the first base's output, the second's, a wrong output, a crash, a
# damage report.
set -euo pipefail
cd "$(dirname "$0")/.."
bld=build n=6 r=4
while getopts b:n:r: o; do
  case $o in
    b) bld=$OPTARG ;;
    n) n=$OPTARG ;;
    r) r=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -eq 3 ] || { echo "usage: bash bench/readers.sh [-b BUILD] [-n N] [-r R] build|import SOURCE TEXT" >&2; exit 2; }
mode=$1 src=$2 text=$3
kep99=$(realpath "$bld/kep99") import=$(realpath "$bld/importer/kep99-import")
work=$(mktemp -d /tmp/kep99-readers.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/baza"
if [ "$mode" = build ]; then
  cp "$src" "$work/1.x"
  total=$(grep -c '^;' "$src")
  awk -v h=$((total / 2)) '/^;/ { if (++k > h) exit } { print }' "$src" > "$work/0.x"
else
  cp "$src" "$work/1.tsv"
  head -n $(( $(wc -l < "$src") / 2 )) "$src" > "$work/0.tsv"
fi
replace() {  # replace K: the base of 0 (the half) or 1 (the whole)
  if [ "$mode" = build ]; then
    cp "$work/$1.x" "$work/baza/baza.x.new" && mv "$work/baza/baza.x.new" "$work/baza/baza.x"
    (cd "$work" && printf 'b\nd\n/\n/\n' | KEP="$work/baza/" "$kep99" > /dev/null)
  else
    "$import" "$work/$1.tsv" "$work/baza/" > /dev/null
  fi
}
for k in 0 1; do
  replace $k
  KEP="$work/baza/" "$kep99" -t -p < "$text" > "$work/expected$k"
done
cmp -s "$work/expected0" "$work/expected1" && { echo "the two bases give the same output: choose another text" >&2; exit 1; }

reader() {  # reader I: loops until the writer is done; one line of counts
  local first=0 second=0 wrong=0 crash=0 damage=0 st
  while [ ! -e "$work/done" ]; do
    st=0
    KEP="$work/baza/" "$kep99" -t -p < "$text" > "$work/out$1" 2> "$work/err$1" || st=$?
    if [ $st -gt 128 ] && [ $st -ne 255 ]; then crash=$((crash + 1)); cp "$work/err$1" "$work/crash$1"
    elif grep -aq -e uszkodzona -e 'Nie ma tablicy' -e niedost "$work/err$1" "$work/out$1"; then damage=$((damage + 1))
    elif [ $st -ne 0 ] || [ -s "$work/err$1" ]; then wrong=$((wrong + 1))
    elif cmp -s "$work/out$1" "$work/expected0"; then first=$((first + 1))
    elif cmp -s "$work/out$1" "$work/expected1"; then second=$((second + 1))
    else wrong=$((wrong + 1)); fi
  done
  echo "$first $second $wrong $crash $damage" > "$work/counts$1"
  [ ! -e "$work/crash$1" ] || { echo "reader $1, a crash:"; head -c 300 "$work/crash$1"; } >&2
}
for i in $(seq "$r"); do reader "$i" & done
start=$(date +%s.%N)
for i in $(seq "$n"); do replace $((i % 2)); done
touch "$work/done"
wait
secs=$(echo "$(date +%s.%N) - $start" | bc)
cat "$work"/counts* | awk -v m="$mode" -v n="$n" -v s="$secs" '
  { a += $1; b += $2; w += $3; c += $4; d += $5 }
  END { printf "%s: %d replacements in %.1f s; reader runs %d: half base %d, whole base %d, wrong %d, crashed %d, damage reported %d\n",
               m, n, s, a + b + w + c + d, a, b, w, c, d }'
