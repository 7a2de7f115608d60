#!/usr/bin/env bash
# tools/shard.sh against one run of kep99, over the sample base: the filter
# over one text cut into pieces and over several texts, on this machine's
# cores and through an ssh login that names this machine (":"); the batch
# run's results files and counts; a run whose base cannot be opened.
#   bash tests/tools/shard_test.sh KEP99
set -euo pipefail
kep99=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
shard=$root/tools/shard.sh
command -v parallel >/dev/null || { echo "GNU parallel is not installed"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
fail() { echo "FAIL: $*"; exit 1; }

mkdir base
cp "$root/data/sample/baza.x" base/
printf 'b\nb\nd\n/\n/\n' | KEP=$tmp/base/ "$kep99" > /dev/null
export KEP=$tmp/base/
iconv -f iso-8859-2 -t utf-8 "$root/data/sample/tekst.kep" > one.txt
for i in 1 2 3 4 5 6 7 8; do cat one.txt; done > eight.txt

"$kep99" -t eight.txt > want.tsv
bash "$shard" -j 3 --block 5k eight.txt > got.tsv
cmp want.tsv got.tsv || fail "one text in pieces"
[ "$(grep -c . want.tsv)" -gt 5000 ] || fail "too little output to tell"

"$kep99" -t -s -p --json eight.txt > want.json
bash "$shard" -S 2/: -S 1/: --block -3 eight.txt -- -s -p --json > got.json
cmp want.json got.json || fail "one text in pieces, through the login of this machine, with options"

cat one.txt eight.txt one.txt | "$kep99" -t > want3.tsv
bash "$shard" -j 2 one.txt eight.txt one.txt > got3.tsv
cmp want3.tsv got3.tsv || fail "several texts"

iconv -f utf-8 -t iso-8859-2 eight.txt > eight.kep
mkdir one shards
(cd one && "$kep99" -b ../eight.kep -s > raport)
(cd shards && bash "$shard" -b -j 4 --block 8k ../eight.kep -- -s > raport)
cmp one/wyniki.kep shards/wyniki.kep || fail "batch results"
cmp 'one/brak$$$.kep' 'shards/brak$$$.kep' || fail "batch unrecognised forms"
counts() { grep -E '^(Zanalizowano|Pominieto|Nie rozpoznano) ' "$1"; }
[ "$(counts one/raport)" = "$(counts shards/raport)" ] || fail "batch counts: $(counts shards/raport)"
grep -qx 'Zanalizowano 6816 form.' shards/raport || fail "batch counts summed"

mkdir nobase
if (cd nobase && KEP=$tmp/none/ bash "$shard" -b ../eight.kep > raport 2> errors); then fail "a run without a base"; fi
[ ! -e nobase/wyniki.kep ] || fail "results of a failed run"
grep -q 'job 1 failed' nobase/errors || fail "the failure is not told"
echo "shard.sh: all checks passed"
