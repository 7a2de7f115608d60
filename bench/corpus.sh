#!/usr/bin/env bash
# A real Polish text of at least WORDS words (default 1,000,000) for the
# benchmarks and the scale guard, made once out of Debian's packages of
# Polish documentation and kept in the cache:
#
#   bash bench/corpus.sh [WORDS]     # prints the path of the text (ISO-8859-2)
#
# The packages are fetched with `apt-get download` (no root needed; apt-get
# update runs, through sudo when not root, only when apt does not know a
# package) and extracted with dpkg-deb -x; bench/corpus.py keeps their prose
# lines. The whole text, in UTF-8, and each text of WORDS words, in ISO-8859-2
# with its UTF-8 copy beside it (same name, .utf8), are kept in
#   ${XDG_CACHE_HOME:-$HOME/.cache}/kep99/corpus/KEY/
# where KEY stands for the packages' versions and the extraction, listed in
# packages.txt there. A text of WORDS words is the first lines of the whole
# text up to at least WORDS words (runs between blanks, as awk's NF counts
# them), so a shorter text is a beginning of a longer one.
#
# The first group of packages, whose versions do not change within a Debian
# release, opens the text (some 520,000 words); the help and messages of
# LibreOffice, updated with its security fixes, come after them. So a text of
# up to half a million words stays the same across those updates.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
words=${1:-1000000}
[[ $words =~ ^[1-9][0-9]*$ ]] || { echo "usage: bash bench/corpus.sh [WORDS]" >&2; exit 2; }
stable=(manpages-pl fortunes-pl gnome-user-docs manpages-pl-dev debian-handbook)
updated=(libreoffice-help-pl libreoffice-l10n-pl mc-data man-db apt)

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
if ! command -v python3 >/dev/null; then
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq python3 >&2
fi

cache=${XDG_CACHE_HOME:-$HOME/.cache}/kep99/corpus
mkdir -p "$cache/pkg"
exec 9>"$cache/.lock"
flock 9  # one maker at a time; the others wait and reuse its work

candidate() { apt-cache show --no-all-versions "$1" 2>/dev/null | sed -n 's/^Version: //p' | head -n 1; }
declare -A version
updated_lists=0
for p in "${stable[@]}" "${updated[@]}"; do
  v=$(candidate "$p")
  if [ -z "$v" ] && [ $updated_lists -eq 0 ]; then
    $sudo apt-get update -qq >&2
    updated_lists=1
    v=$(candidate "$p")
  fi
  [ -n "$v" ] || { echo "corpus: apt knows no package $p" >&2; exit 1; }
  version[$p]=$v
done

list=$(for p in "${stable[@]}" "${updated[@]}"; do printf '%s %s\n' "$p" "${version[$p]}"; done)
key=$( { printf '%s\n' "$list"; cat "$here/corpus.py"; } | sha256sum | cut -c1-16)
dir="$cache/$key"
full="$dir/all.utf8"

if [ ! -s "$full" ]; then
  mkdir -p "$dir"
  for p in "${stable[@]}" "${updated[@]}"; do
    x="$cache/pkg/${p}_${version[$p]}"
    [ -e "$x/.done" ] && continue
    echo "corpus: fetching $p ${version[$p]}" >&2
    rm -rf "$x" "$x.deb"
    mkdir -p "$x.deb"
    # apt-get download writes into the current directory; as root it warns that
    # its sandbox user cannot write there, which does not matter here.
    (cd "$x.deb" && apt-get download -qq "$p=${version[$p]}" 2>&1 | grep -v 'unsandboxed' >&2 || true)
    deb=$(ls "$x.deb"/*.deb 2>/dev/null | head -n 1)
    [ -n "$deb" ] || { echo "corpus: apt-get download $p=${version[$p]} failed" >&2; exit 1; }
    mkdir -p "$x"
    dpkg-deb -x "$deb" "$x"
    rm -rf "$x.deb"
    touch "$x/.done"
  done
  args=()
  for p in "${stable[@]}"; do args+=("$cache/pkg/${p}_${version[$p]}"); done
  args+=(--)
  for p in "${updated[@]}"; do args+=("$cache/pkg/${p}_${version[$p]}"); done
  echo "corpus: extracting the prose" >&2
  python3 "$here/corpus.py" "$full" "${args[@]}"
  printf '%s\n' "$list" > "$dir/packages.txt"
fi

text="$dir/pl-$words.txt"
if [ ! -s "$text" ]; then
  total=$(awk '{ w += NF } END { print w }' "$full")
  if [ "$total" -lt "$words" ]; then
    echo "corpus: the packages give $total words, fewer than $words" >&2
    exit 1
  fi
  awk -v n="$words" '{ print; w += NF; if (w >= n) exit }' "$full" > "$text.utf8.part"
  iconv -f UTF-8 -t ISO-8859-2 "$text.utf8.part" > "$text.part"
  mv "$text.utf8.part" "$text.utf8"
  mv "$text.part" "$text"
fi
echo "$text"
