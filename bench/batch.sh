#!/usr/bin/env bash
# Benchmark of batch analysis: builds the sample base and dictionary, makes a
# text of at least WORDS words (default 1,000,000) from the sample text, and
# times `kep99 -b` over it; prints words per second and peak memory.
#   bash bench/batch.sh [WORDS]
set -euo pipefail
cd "$(dirname "$0")/.."
words=${1:-1000000}
bash tools/deps.sh
command -v /usr/bin/time >/dev/null || { sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo; $sudo apt-get install -y -qq time; }
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" --target kep99 >/dev/null
work=$(mktemp -d /tmp/kep99-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/BAZA"
cp data/sample/baza.x "$work/BAZA/"
(cd "$work" && printf 'b\nb\nd\n/\n/\n' | KEP=BAZA/ "$OLDPWD/build/kep99" >/dev/null)
per=$(wc -w < data/sample/tekst.kep)
copies=$(( (words + per - 1) / per ))
for ((i = 0; i < copies; i++)); do cat data/sample/tekst.kep; done > "$work/tekst.kep"
total=$(wc -w < "$work/tekst.kep")
cd "$work"
/usr/bin/time -f '%e %M' -o time.txt env KEP=BAZA/ "$OLDPWD/build/kep99" -b tekst.kep > out.txt
read -r secs kib < time.txt
analysed=$(grep -a 'Zanalizowano' out.txt | grep -oE '[0-9]+')
echo "text:        $total words ($analysed analysed forms), $(stat -c %s tekst.kep) bytes"
echo "time:        $secs s"
awk -v n="$analysed" -v s="$secs" 'BEGIN { if (s > 0) printf "speed:       %.0f forms per second\n", n / s }'
echo "peak memory: $kib KiB"
