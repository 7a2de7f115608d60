#!/usr/bin/env bash
# kep99 over many texts, or over one large text cut into pieces, with GNU
# parallel (Debian's package "parallel"): on this machine's cores and on
# other machines over ssh. Results come in the order of the input, as from
# one run.
#
#   tools/shard.sh [-j N] [-S LOGIN]... [--block SIZE] [--kep99 PATH] [-b] FILE... [-- KEP99-OPTIONS]
#   kep99-shard ...                 (installed)
#
#   -j N          jobs at once on each machine (default: one per core)
#   -S LOGIN      run the jobs on LOGIN (parallel's --sshlogin: "host",
#                 "4/user@host" for 4 jobs there, ":" for this machine);
#                 may be given more than once; without it, this machine;
#                 several FILEs are sent there with rsync, which this
#                 machine and the others need (Debian's package "rsync")
#   --block SIZE  the size of a piece of one text (parallel's --block:
#                 "1M"; a negative number -N: N pieces for each job slot);
#                 default -2
#   --kep99 PATH  the program (default: build/kep99 of this checkout, else
#                 the kep99 installed beside this script, else kep99 on
#                 PATH); on other machines it must be at that path
#   -b            batch runs instead of the token filter: the results of the
#                 pieces are appended, in order, to wyniki.kep and brak$$$.kep
#                 in the current directory, and their counts are summed
#
# Without -b every job is "kep99 -t KEP99-OPTIONS" and its output goes to
# standard output, job after job. One FILE is cut at line ends into pieces;
# several FILEs are a job each. The base directory (KEP, default BAZA/) is
# only read: on other machines it must be at the same path (a shared,
# read-only directory, or a copy).
#
# A text cut at line ends gives the filter's output of the whole text (each
# line is read on its own): each job also tells how many lines it read, and
# the line numbers of its output are counted on from the jobs before it, so
# several FILEs are numbered as their concatenation is. A batch run reads a note up to its "]" across
# lines, so a note open at the end of a piece is closed there.
set -euo pipefail

usage() {
  sed -n '7,25p' "$0" | sed 's/^# \{0,1\}//'
}

here=$(cd "$(dirname "$0")" && pwd)
me=$(basename "$0")
kep99=$here/../build/kep99
[ -x "$kep99" ] || kep99=$here/kep99
[ -x "$kep99" ] || kep99=$(command -v kep99 || echo kep99)
par=()
logins=()
block=-2
batch=0
files=()
opts=()
while [ $# -gt 0 ]; do
  case $1 in
    -j) par+=(-j "$2"); shift 2 ;;
    -S | --sshlogin) logins+=(--sshlogin "$2"); [ "${2#*/}" = : ] || remote=1; shift 2 ;;
    --block) block=$2; shift 2 ;;
    --kep99) kep99=$2; shift 2 ;;
    -b) batch=1; shift ;;
    -h | --help) usage; exit 0 ;;
    --) shift; opts=("$@"); break ;;
    -*) usage >&2; exit 2 ;;
    *) files+=("$1"); shift ;;
  esac
done
[ ${#files[@]} -gt 0 ] || { usage >&2; exit 2; }
command -v parallel >/dev/null || { echo "$me: GNU parallel is needed (apt-get install parallel)" >&2; exit 2; }
# parallel sends the files of the jobs on other machines with rsync.
if [ -n "${remote:-}" ] && [ ${#files[@]} -gt 1 ] && ! command -v rsync >/dev/null; then
  echo "$me: -S with several texts sends them to the other machines with rsync, which is not installed" \
    "(apt-get install rsync, here and on the other machines)" >&2
  exit 2
fi
case $kep99 in /*) ;; */*) kep99=$PWD/$kep99 ;; esac
# The jobs run elsewhere (in a directory of their own, or on another
# machine): the base directory is given to them as a whole path.
KEP=${KEP:-BAZA/}
case $KEP in /*) ;; *) KEP=$PWD/$KEP ;; esac
export KEP
# The first job that fails stops the run: no job is started after it.
par=(parallel --will-cite -k --halt soon,fail=1 --env KEP "${par[@]}" "${logins[@]}")
# A file named on a job's command line is sent to the other machines.
send=()
[ -z "${remote:-}" ] || send=(--transferfile {} --cleanup)

if [ $batch = 0 ]; then
  # A job: the filter over its text (a piece on standard input is kept in a
  # file to be counted), then a line of \001 and the number of its lines,
  # which no line of the filter's output can begin with.
  job='k=$0; t=$1; shift; f=$t
  if [ "$t" = - ]; then f=$(mktemp) || exit 1; cat > "$f"; fi
  "$k" -t "$@" "$f"; s=$?
  printf "\001%s\n" "$(wc -l < "$f")"
  [ "$t" != - ] || rm -f "$f"
  exit $s'
  # Each job's line numbers (TSV: the third column from the end; JSON:
  # "line") moved on by the lines of the jobs before it.
  renumber() {
    LC_ALL=C awk -F'\t' -v OFS='\t' '
      /^\001/ { o += substr($0, 2); next }
      o == 0 || $0 == "" { print; next }
      /^\{/ { match($0, /"line":[0-9]+,"start":[0-9]+,"end":[0-9]+}$/)
              n = substr($0, RSTART + 7) + 0
              print substr($0, 1, RSTART + 6) (n + o) substr($0, RSTART + 7 + length(n "")); next }
      { $(NF - 2) += o; print }'
  }
  if [ ${#files[@]} = 1 ]; then
    "${par[@]}" --pipepart -a "${files[0]}" --block "$block" -q sh -c "$job" "$kep99" - "${opts[@]}" | renumber
  else
    "${par[@]}" "${send[@]}" -q sh -c "$job" "$kep99" {} "${opts[@]}" ::: "${files[@]}" | renumber
  fi
  exit 0
fi

# A batch job: kep99 -b over its piece (standard input) or its file, in a
# directory of its own; its results files and its report come back as a tar
# archive named by the job's number.
job='n=$1; f=$2; shift 2
case $f in /*) ;; *) f=$PWD/$f ;; esac
d=$(mktemp -d) && cd "$d" || exit 1
"$0" -b "$f" "$@" > "$n.raport" 2>&1
s=$?
echo "status $s" >> "$n.raport"
[ ! -f wyniki.kep ] || mv wyniki.kep "$n.wyniki"
[ ! -f "brak\$\$\$.kep" ] || mv "brak\$\$\$.kep" "$n.brak"
tar cf - "$n".*
cd / && rm -rf "$d"
exit $s'
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if [ ${#files[@]} = 1 ]; then
  "${par[@]}" --pipepart -a "${files[0]}" --block "$block" -q sh -c "$job" "$kep99" {#} /dev/stdin "${opts[@]}" |
    tar -x -i -f - -C "$tmp" || true
else
  "${par[@]}" "${send[@]}" -q sh -c "$job" "$kep99" {#} {} "${opts[@]}" ::: "${files[@]}" |
    tar -x -i -f - -C "$tmp" || true
fi

# Nothing is written unless every piece was analysed.
reports=$(cd "$tmp" && ls -- *.raport 2>/dev/null | sort -n)
[ -n "$reports" ] || { echo "$me: no job ran" >&2; exit 1; }
failed=0
for r in $reports; do
  grep -qx 'status 0' "$tmp/$r" && continue
  if [ $failed = 0 ]; then
    echo "$me: job ${r%.raport} failed:" >&2
    cat "$tmp/$r" >&2
  fi
  failed=$((failed + 1))
done
[ $failed -le 1 ] || echo "$me: $failed jobs failed" >&2
[ $failed = 0 ] || exit 1
forms=0 skipped=0 unknown=0
for r in $reports; do
  n=${r%.raport}
  [ ! -f "$tmp/$n.wyniki" ] || cat "$tmp/$n.wyniki" >> wyniki.kep
  [ ! -f "$tmp/$n.brak" ] || cat "$tmp/$n.brak" >> 'brak$$$.kep'
  read -r f s u < <(LC_ALL=C awk '/^Zanalizowano /{f=$2} /^Pominieto im/{s=$6+0} /^Nie rozpoznano /{u=$3}
    END {print f+0, s+0, u+0}' "$tmp/$r")
  forms=$((forms + f)) skipped=$((skipped + s)) unknown=$((unknown + u))
done
printf '\nZanalizowano %d form.\n\nPominieto im. wl. i skrot. %d.\n\nNie rozpoznano %d form.\n' \
  "$forms" "$skipped" "$unknown"
