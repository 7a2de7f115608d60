#!/usr/bin/env bash
# A full Polish lexicon for kep99, in a base directory of your choice:
#
#   bash tools/lexicon.sh [--triples FILE] [DIR]     from the repository
#   kep99-lexicon [--triples FILE] [DIR]             installed
#
# Makes DIR a kep99 base of the lexicon: imports its (form, lemma, tag)
# triples into DIR/baza.x, DIR/slow98.kep, DIR/legenda.txt and the table of
# the lexicon's spellings DIR/pisownia.kep, and builds DIR/baza.kep and
# DIR/baza.hsh with kep99's own builder, all six put in place at once under
# the base lock.
#
#   --triples FILE  the triples: any file of lines form<TAB>lemma<TAB>tag
#                   (PoliMorf's, say; fields after the third are left
#                   out), UTF-8 or ISO-8859-2. Without it they are
#                   extracted from the Morfologik dictionary of Debian's
#                   package libmorfologik-stemming2-java through its own
#                   library (with the package's copyright file, see
#                   docs/lexicon.md for its attribution).
#   DIR             the base directory; default the user's data directory,
#                   $XDG_DATA_HOME/kep99 (~/.local/share/kep99), where
#                   "kep99 -t" finds it without KEP.
#
# The triples used are kept in DIR/lexicon/triples.tsv, with what the large
# steps leave. A second run reuses every step whose results are newer than
# what they are made from. What is missing is installed with apt-get: the
# lexicon package and a JDK when the triples are extracted and, from the
# repository, the C++ build tools.
#
# From the repository the programs are built in build/ (another folder of
# the repository when KEP_BUILD names it); installed, the kep99 and
# kep99-import installed beside this script are used.
set -euo pipefail

usage() {
  sed -n '4,22p' "$0" | sed 's/^# \{0,1\}//'
}

# Filled in by the installation (cmake --install): the way from the
# installed script's directory to the installed data (share/kep99).
# Left as it stands, the script runs in its repository.
installed_data='@KEP_LEXICON_DATA@'
here=$(cd "$(dirname "$0")" && pwd)
case $installed_data in
  @*) repo=$(cd "$here/.." && pwd) ;;
  *) repo="" ;;
esac

triples=""
dir=""
while [ $# -gt 0 ]; do
  case $1 in
    --triples) [ $# -ge 2 ] || { usage >&2; exit 2; }; triples=$2; shift 2 ;;
    --triples=*) triples=${1#--triples=}; shift ;;
    -h | --help) usage; exit 0 ;;
    --) shift; [ $# -le 1 ] || { usage >&2; exit 2; }; dir=${1:-}; break ;;
    -*) echo "unknown option: $1" >&2; usage >&2; exit 2 ;;
    *) [ -z "$dir" ] || { usage >&2; exit 2; }; dir=$1; shift ;;
  esac
done
default_dir() {  # where kep99 -t looks when KEP is unset (shell/options.h)
  case ${XDG_DATA_HOME:-} in
    /*) echo "$XDG_DATA_HOME/kep99" ;;
    *) [ -n "${HOME:-}" ] || { echo "no DIR given and HOME is not set" >&2; return 1; }
       echo "$HOME/.local/share/kep99" ;;
  esac
}
[ -n "$dir" ] || dir=$(default_dir) || exit 2
if [ -n "$triples" ]; then
  [ -f "$triples" ] && [ -r "$triples" ] || { echo "cannot read the triples $triples" >&2; exit 1; }
  triples=$(cd "$(dirname "$triples")" && pwd)/$(basename "$triples")
fi
mkdir -p "$dir/lexicon"
dir=$(cd "$dir" && pwd)
# kep99 joins KEP (with its closing '/') to its file names in 100 bytes.
if [ ${#dir} -gt 87 ]; then
  echo "the path of $dir is too long for kep99's KEP (at most 87 characters)" >&2
  exit 1
fi
lex="$dir/lexicon"
jars=/usr/share/java
classpath="$lex:$jars/morfologik-stemming.jar:$jars/morfologik-fsa.jar:$jars/morfologik-polish.jar:$jars/hppc.jar"
if [ -n "$repo" ]; then
  cd "$repo"
  bld=${KEP_BUILD:-build}
  kep99=$repo/$bld/kep99
  import=$repo/$bld/importer/kep99-import
  extractor_source=$repo/importer/Lexicon.java
else
  kep99=$here/kep99
  import=$here/kep99-import
  extractor_source=$here/$installed_data/lexicon/Lexicon.java
fi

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
  [ -z "$repo" ] || bash tools/deps.sh
  local need=()
  if [ -z "$triples" ]; then
    [ -f "$jars/morfologik-polish.jar" ] || need+=(libmorfologik-stemming2-java)
    command -v javac >/dev/null || need+=(default-jdk-headless)
  fi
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
  javac -d "$lex" -cp "$classpath" "$extractor_source"
}

extract() {
  cp /usr/share/doc/libmorfologik-stemming2-java/copyright "$lex/copyright"
  java -cp "$classpath" Lexicon dump > "$lex/triples.tsv.part"
  mv "$lex/triples.tsv.part" "$lex/triples.tsv"
  echo "$source" > "$lex/triples.source"
}

take() {
  # The package's copyright file is not that of these triples.
  rm -f "$lex/copyright"
  cut -f1-3 "$triples" > "$lex/triples.tsv.part"
  mv "$lex/triples.tsv.part" "$lex/triples.tsv"
  echo "$source" > "$lex/triples.source"
}

run_import() {
  # The import writes and builds the whole base under new names and puts it
  # in place at once: a failed one leaves the files that were there.
  "$import" "$lex/triples.tsv" "$dir/" | tee "$lex/import.log"
  local total made
  total=$(grep -c '^;' "$dir/baza.x")
  made=$(( $(stat -c %s "$dir/baza.kep") / 112 ))
  if [ "$made" -ne "$total" ]; then
    echo "the base holds $made records for the $total lines of baza.x" >&2
    exit 1
  fi
}

# Where the triples came from, so that a run with other triples does not
# reuse those of the last.
if [ -n "$triples" ]; then
  source="file $(stat -c '%s %Y' "$triples") $triples"
else
  source="morfologik"
fi
same_source() {  # a directory set up before the source was kept had the package's triples
  if [ -f "$lex/triples.source" ]; then [ "$(cat "$lex/triples.source")" = "$source" ]; else [ "$source" = morfologik ]; fi
}

step "packages" packages
if [ -n "$repo" ]; then
  step "kep99 and kep99-import" programs
else
  [ -x "$import" ] && [ -x "$kep99" ] || { echo "kep99 and kep99-import are not beside $0" >&2; exit 1; }
fi
if [ -n "$triples" ]; then
  if same_source && newer "$lex/triples.tsv" "$triples"; then skip "triples"; else step "triples" take; fi
else
  if newer "$lex/Lexicon.class" "$extractor_source"; then skip "extractor"; else step "extractor" extractor; fi
  if same_source && newer "$lex/triples.tsv" "$lex/Lexicon.class" "$jars/morfologik-polish.jar"; then
    skip "extraction"
  else
    step "extraction" extract
  fi
fi
if newer "$dir/baza.x" "$lex/triples.tsv" "$import" && newer "$dir/slow98.kep" "$lex/triples.tsv" &&
   newer "$dir/legenda.txt" "$lex/triples.tsv" && newer "$dir/baza.kep" "$lex/triples.tsv" &&
   newer "$dir/baza.hsh" "$lex/triples.tsv" && newer "$dir/pisownia.kep" "$lex/triples.tsv"; then
  skip "import"
else
  step "import and base build" run_import
fi

echo
echo "steps:"
printf '  %s\n' "${times[@]}"
echo "files in $dir:"
for f in baza.x baza.kep baza.hsh slow98.kep legenda.txt pisownia.kep lexicon/triples.tsv; do
  printf '  %-20s %12d bytes\n' "$f" "$(stat -c %s "$dir/$f")"
done
echo "  base records:        $(( $(stat -c %s "$dir/baza.kep") / 112 ))"
echo "  dictionary pairs:    $(( $(stat -c %s "$dir/slow98.kep") / 47 ))"
echo
echo "analyse a text:  KEP=$dir/ $kep99 -b TEXT"
if [ "$dir" = "$(default_dir 2>/dev/null)" ]; then
  echo "                 $kep99 -t TEXT      (KEP unset, no BAZA/ in the current directory)"
else
  echo "                 KEP=$dir/ $kep99 -t TEXT"
fi
