#!/usr/bin/env bash
# The Python module (kep99 for Debian's /usr/bin/python3) against the
# program, and on Dask, over a real text of WORDS words (bench/corpus.sh)
# with the full lexicon when tools/lexicon.sh has built it for the scale
# guard (else the sample base; KEP names another base):
#
#   bash bench/python.sh [ROUNDS [WORDS [PARTS]]]     # defaults: 5, 1000000, abtd
#
# bench/python.py says what each part measures; its figures are medians of
# interleaved rounds (part b runs ROUNDS/2 rounds, part d builds a cluster
# a round for each size).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
rounds=${1:-5} words=${2:-1000000} parts=${3:-abtd}
bash tools/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKEP_PYTHON=ON >/dev/null
cmake --build build -j"${KEP_JOBS:-8}" --target kep99 kep99_python >/dev/null
text=$(bash bench/corpus.sh "$words").utf8
lexicon=${XDG_CACHE_HOME:-$HOME/.cache}/kep99/lexicon-build
if [ -n "${KEP:-}" ]; then
  base=$KEP
elif [ -f "$lexicon/baza.hsh" ]; then
  base=$lexicon
else
  echo "no full lexicon in $lexicon (bash tools/lexicon.sh $lexicon builds it): the sample base" >&2
  work=$(mktemp -d /tmp/kep99-python-XXXXXX)
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/BAZA"
  cp data/sample/baza.x data/sample/slow98.kep "$work/BAZA/"
  (cd "$work" && printf 'b\nd\n/\n/\n' | KEP=BAZA/ "$root/build/kep99" >/dev/null)
  base=$work/BAZA
fi
PYTHONPATH=$root/build/python /usr/bin/python3 -u bench/python.py "$root/build/kep99" "$base" "$text" "$rounds" "$parts"
