#!/usr/bin/env bash
# The main job on the bundled sample: builds kep99, builds the base and its
# dictionary from data/sample/baza.x into out/BAZA/ with the program's own
# base menu, and analyses data/sample/tekst.kep in batch mode in out/,
# leaving out/wyniki.kep and out/brak$$$.kep.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" --target kep99 >/dev/null
rm -rf out
mkdir -p out/BAZA
cp data/sample/baza.x out/BAZA/baza.x
cp data/sample/tekst.kep out/tekst.kep
cd out
# Base menu: "b" switches dictionary writing on, "d" builds, "/" leaves.
printf 'b\nb\nd\n/\n/\n' | KEP=BAZA/ ../build/kep99 >build.log
echo "base built into $(pwd)/BAZA (log: $(pwd)/build.log)"
KEP=BAZA/ ../build/kep99 -b tekst.kep
echo
echo "results:              $(pwd)/wyniki.kep"
echo "unrecognised forms:   $(pwd)/brak\$\$\$.kep"
