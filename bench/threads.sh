#!/usr/bin/env bash
# Speed-up of kep99 on this machine's cores: the token filter and the batch
# run on 1, 2, 4 and 8 threads (-j), and the filter in processes cut by GNU
# parallel (tools/shard.sh), over one text. The runs are interleaved, round
# after round; each figure is the median wall time of its runs and the
# speed-up against the same mode on one thread.
#   bash bench/threads.sh [ROUNDS] [TEXT]
# TEXT is ISO-8859-2 (the filter reads its UTF-8 copy); without it, the
# sample text repeated to 1,000,000 words over the sample base. With a TEXT,
# KEP names its base (e.g. the full lexicon of tools/lexicon.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
rounds=${1:-5}
bash tools/deps.sh
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" --target kep99 >/dev/null
kep99=$root/build/kep99
work=$(mktemp -d /tmp/kep99-threads-XXXXXX)
trap 'rm -rf "$work"' EXIT
if [ $# -ge 2 ]; then
  cp "$2" "$work/tekst.kep"
  export KEP=${KEP:-BAZA/}
  case $KEP in /*) ;; *) KEP=$root/$KEP ;; esac
else
  mkdir -p "$work/BAZA"
  cp data/sample/baza.x "$work/BAZA/"
  (cd "$work" && printf 'b\nb\nd\n/\n/\n' | KEP=BAZA/ "$kep99" >/dev/null)
  per=$(wc -w < data/sample/tekst.kep)
  for ((i = 0; i < (1000000 + per - 1) / per; i++)); do cat data/sample/tekst.kep; done > "$work/tekst.kep"
  export KEP=$work/BAZA/
fi
cd "$work"
iconv -f iso-8859-2 -t utf-8 tekst.kep > tekst.utf8
echo "text: $(wc -w < tekst.kep) words, $(stat -c %s tekst.kep) bytes; base $KEP; $(nproc) cores; $rounds rounds"

runs=()
for j in 1 2 4 8; do runs+=("-t -j $j" "-b -j $j"); done
for j in 2 4 8; do runs+=("shard -j $j"); done
one() {
  case $1 in
    -t*) "$kep99" $1 tekst.utf8 > /dev/null ;;
    -b*) rm -f wyniki.kep 'brak$$$.kep'; "$kep99" $1 tekst.kep > /dev/null ;;
    shard*) bash "$root/tools/shard.sh" ${1#shard } --block -1 tekst.utf8 > /dev/null ;;
  esac
}
declare -A times
for ((r = 0; r < rounds; r++)); do
  for run in "${runs[@]}"; do
    s=$(date +%s.%N)
    one "$run"
    times[$run]+="$(echo "$(date +%s.%N) - $s" | bc) "
  done
done
median() { tr ' ' '\n' | grep . | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
printf '%-14s %10s %9s\n' run "wall s" speed-up
for run in "${runs[@]}"; do
  m=$(echo "${times[$run]}" | median)
  case $run in -b*) base=$(echo "${times[-b -j 1]}" | median) ;; *) base=$(echo "${times[-t -j 1]}" | median) ;; esac
  printf '%-14s %10.2f %8.2fx\n' "$run" "$m" "$(echo "$base / $m" | bc -l)"
done
