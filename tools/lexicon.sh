#!/usr/bin/env bash
# A full Polish lexicon for kep99, in a base directory of your choice:
#
#   bash tools/lexicon.sh DIR
#
# Installs what it needs with apt-get (the lexicon package
# libmorfologik-stemming2-java, a JDK, the C++ build tools), builds kep99
# and kep99-import, extracts the lexicon's triples through its own library,
# imports them into DIR/baza.x, DIR/slow98.kep and DIR/legenda.txt and
# builds DIR/baza.kep and DIR/baza.hsh with kep99's own builder, all five
# put in place at once under the base lock. Large
# intermediate files stay in DIR/lexicon/, with the lexicon's copyright file
# (see docs/lexicon.md for its attribution). A second run reuses every step
# whose results are newer than what they are made from. Then:
#
#   KEP=DIR/ build/kep99 -b TEXT
#   python3 importer/compare.py DIR TEXT     # kep99 against the lexicon's lookup
#
# The programs are built in build/ (another folder of the repository when
# KEP_BUILD names it).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
bld=${KEP_BUILD:-build}
[ $# -eq 1 ] || { echo "usage: bash tools/lexicon.sh DIR" >&2; exit 2; }
mkdir -p "$1/lexicon"
dir=$(cd "$1" && pwd)
# kep99 joins KEP (with its closing '/') to its file names in 100 bytes.
if [ ${#dir} -gt 87 ]; then
  echo "the path of $dir is too long for kep99's KEP (at most 87 characters)" >&2
  exit 1
fi
lex="$dir/lexicon"
jars=/usr/share/java
classpath="$lex:$jars/morfologik-stemming.jar:$jars/morfologik-fsa.jar:$jars/morfologik-polish.jar:$jars/hppc.jar"

times=()
step() {  # step NAME COMMAND...: runs and times one step
  local name=$1 start
  shift
  echo "== $name"
  start=$(date +%s)
  "$@"
  times+=("$(printf '%-28s %5d s' "$name" $(( $(date +%s) - start )))")
}
skip() {  # skip NAME: a step whose results are up to date
  echo "== $1: up to date"
  times+=("$(printf '%-28s %7s' "$1" reused)")
}
newer() {  # newer TARGET SOURCE...: TARGET exists and is newer than every SOURCE
  local t=$1
  shift
  [ -e "$t" ] || return 1
  for s in "$@"; do [ "$t" -nt "$s" ] || return 1; done
}

packages() {
  bash tools/deps.sh
  local need=()
  [ -f "$jars/morfologik-polish.jar" ] || need+=(libmorfologik-stemming2-java)
  command -v javac >/dev/null || need+=(default-jdk-headless)
  command -v python3 >/dev/null || need+=(python3)
  if [ ${#need[@]} -gt 0 ]; then
    echo "installing: ${need[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${need[@]}"
  fi
}

programs() {
  cmake -S . -B "$bld" >/dev/null
  cmake --build "$bld" -j"$(nproc)" --target kep99 kep99-import >/dev/null
}

extractor() {
  javac -d "$lex" -cp "$classpath" importer/Lexicon.java
}

extract() {
  cp /usr/share/doc/libmorfologik-stemming2-java/copyright "$lex/copyright"
  java -cp "$classpath" Lexicon dump > "$lex/triples.tsv.part"
  mv "$lex/triples.tsv.part" "$lex/triples.tsv"
}

run_import() {
  # The import writes and builds the whole base under new names and puts it
  # in place at once: a failed one leaves the files that were there.
  "$bld"/importer/kep99-import "$lex/triples.tsv" "$dir/" | tee "$lex/import.log"
  local total made
  total=$(grep -c '^;' "$dir/baza.x")
  made=$(( $(stat -c %s "$dir/baza.kep") / 112 ))
  if [ "$made" -ne "$total" ]; then
    echo "the base holds $made records for the $total lines of baza.x" >&2
    exit 1
  fi
}

step "packages" packages
step "kep99 and kep99-import" programs
if newer "$lex/Lexicon.class" importer/Lexicon.java; then skip "extractor"; else step "extractor" extractor; fi
if newer "$lex/triples.tsv" "$lex/Lexicon.class" "$jars/morfologik-polish.jar"; then
  skip "extraction"
else
  step "extraction" extract
fi
if newer "$dir/baza.x" "$lex/triples.tsv" "$bld"/importer/kep99-import && newer "$dir/slow98.kep" "$lex/triples.tsv" &&
   newer "$dir/legenda.txt" "$lex/triples.tsv" && newer "$dir/baza.kep" "$lex/triples.tsv" &&
   newer "$dir/baza.hsh" "$lex/triples.tsv"; then
  skip "import"
else
  step "import and base build" run_import
fi

echo
echo "steps:"
printf '  %s\n' "${times[@]}"
echo "files in $dir:"
for f in baza.x baza.kep baza.hsh slow98.kep legenda.txt lexicon/triples.tsv; do
  printf '  %-20s %12d bytes\n' "$f" "$(stat -c %s "$dir/$f")"
done
echo "  base records:        $(( $(stat -c %s "$dir/baza.kep") / 112 ))"
echo "  dictionary pairs:    $(( $(stat -c %s "$dir/slow98.kep") / 47 ))"
echo
echo "analyse a text:  KEP=$dir/ $bld/kep99 -b TEXT"
