#!/usr/bin/env bash
# Fuzzing of kep99. Builds the fuzz targets of fuzz/ with clang, libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer in build-fuzz/, seeds each
# target's corpus from the test fixtures and the fixed base of the targets,
# replays the crash inputs kept in fuzz/regressions/<target>/, then fuzzes
# each target for the given time.
#
#   bash tools/fuzz.sh [-p] [SECONDS] [TARGET...]
#
# SECONDS per target (default 10); the targets named (default all of them)
# run one after another, or side by side with -p. Corpora grow in
# build-fuzz/corpus/<target>/, logs go to build-fuzz/logs/<target>.log, and
# an input that crashes, hangs or breaks a checked property is written to
# build-fuzz/artifacts/; the script then fails. Installs clang and its
# runtime (libclang-rt-14-dev) with apt-get when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

parallel=0
if [ "${1:-}" = "-p" ]; then
  parallel=1
  shift
fi
seconds=${1:-10}
[ $# -gt 0 ] && shift
all=(fuzz_budowa fuzz_tekst fuzz_hash fuzz_rekordy fuzz_slownik fuzz_menu fuzz_pokolenie fuzz_filtr fuzz_pisownia
     fuzz_indeks)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")

bash tools/deps.sh
probe='extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }'
if ! command -v clang++ >/dev/null || ! command -v python3 >/dev/null ||
   ! echo "$probe" | clang++ -x c++ -fsanitize=fuzzer,address,undefined - -o /tmp/kep99-fuzz-probe.$$ 2>/dev/null; then
  echo "installing: clang libclang-rt-14-dev python3"
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq clang libclang-rt-14-dev python3
fi
rm -f /tmp/kep99-fuzz-probe.$$

build=$root/build-fuzz
CC=clang CXX=clang++ cmake -S fuzz -B "$build" -DKEP_WERROR="${KEP_WERROR:-OFF}" >/dev/null
cmake --build "$build" -j"${KEP_JOBS:-$(nproc)}" >/dev/null
mkdir -p "$build/artifacts" "$build/logs"

# Seeds from the fixtures: each case folder's files of the kind a target
# reads (a leading switch byte where the target takes one), and what the
# fixed base of the targets gives (written by the target itself).
seed() {
  local t=$1 dir=$build/corpus/$1 n=0 f
  mkdir -p "$dir"
  add() { [ -f "$1" ] || return 0; cp "$1" "$dir/fixture-$n"; n=$((n + 1)); }
  addbyte() { [ -f "$2" ] || return 0; { printf '%b' "\\x$1"; cat "$2"; } >"$dir/fixture-$n"; n=$((n + 1)); }
  shopt -s nullglob
  case $t in
    fuzz_budowa)
      for f in tests/program/cases/*/{before,after}/BAZA/baza.x data/sample/baza.x; do
        addbyte 00 "$f"; addbyte 03 "$f"
      done ;;
    fuzz_tekst)
      for f in tests/program/cases/*/before/*.kep data/sample/tekst.kep; do
        addbyte 00 "$f"; addbyte 07 "$f"
      done ;;
    fuzz_hash) ;;  # the hash files of the cases index other record files
    fuzz_rekordy) for f in tests/program/cases/*/{before,after}/BAZA/baza.kep; do add "$f"; done ;;
    fuzz_slownik) for f in tests/program/cases/*/{before,after}/BAZA/slow98.kep; do add "$f"; done ;;
    fuzz_menu) for f in tests/program/cases/*/stdin; do add "$f"; done ;;
    fuzz_pokolenie) ;;  # the manifests of the cases name other inodes
    fuzz_pisownia) ;;   # no case holds a table of spellings
    fuzz_indeks) ;;     # the indexes of the cases name other inodes
    fuzz_filtr)
      # The filter's texts (UTF-8) and the batch texts (ISO-8859-2), each
      # in TSV and in JSON.
      for f in tests/program/cases/options2-*/before/tekst; do addbyte 01 "$f"; addbyte 03 "$f"; done
      for f in tests/program/cases/*/before/*.kep data/sample/tekst.kep; do addbyte 00 "$f"; addbyte 0e "$f"; done ;;
  esac
  shopt -u nullglob
  # The target writes its own seeds when it starts; it runs over an empty
  # folder, so that a grown corpus is not replayed for it.
  local empty
  empty=$(mktemp -d)
  KEP99_FUZZ_ZIARNA=$dir "$build/$t" -runs=0 "$empty" >/dev/null 2>&1
  rmdir "$empty"
}

# Options of every run of target $1, into the array o. Inputs of the hash
# loader are whole hash files.
opts() {
  local t=$1
  o=(-timeout=20 -rss_limit_mb=2048 -print_final_stats=1 "-artifact_prefix=$build/artifacts/$t-")
  case $t in
    fuzz_hash) o+=(-max_len=131072) ;;
    fuzz_pokolenie) o+=(-max_len=512) ;;
    fuzz_pisownia) o+=(-max_len=4096) ;;
    fuzz_rekordy | fuzz_budowa) o+=(-max_len=16384) ;;
  esac
}

status=0
for t in "${targets[@]}"; do
  [ -x "$build/$t" ] || { echo "no fuzz target $t"; exit 2; }
  seed "$t"
  regs=("$root"/fuzz/regressions/"$t"/*)
  if [ -e "${regs[0]}" ]; then
    opts "$t"
    if "$build/$t" "${o[@]}" "${regs[@]}" >"$build/logs/$t-regressions.log" 2>&1; then
      echo "$t: ${#regs[@]} kept crash inputs replay clean"
    else
      echo "$t: a kept crash input fails again (see $build/logs/$t-regressions.log)"
      status=1
    fi
  fi
done

run() {
  local t=$1 o
  opts "$t"
  "$build/$t" "${o[@]}" -max_total_time="$seconds" "$build/corpus/$t" >"$build/logs/$t.log" 2>&1
}
report() {
  local t=$1 rc=$2 log=$build/logs/$1.log
  local runs rate
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  if [ "$rc" -eq 0 ]; then
    echo "$t: clean, ${runs:-?} executions in ${seconds} s (${rate:-?}/s), corpus $(find "$build/corpus/$t" -type f | wc -l)"
  else
    echo "$t: FAILED (status $rc), see $log and $build/artifacts/"
    grep -E '^(==[0-9]+==ERROR|SUMMARY|\*\*\* kep99 fuzz)' "$log" | head -5 || true
    status=1
  fi
}

if [ "$parallel" -eq 1 ]; then
  pids=()
  for t in "${targets[@]}"; do run "$t" & pids+=($!); done
  for i in "${!targets[@]}"; do
    rc=0; wait "${pids[$i]}" || rc=$?
    report "${targets[$i]}" "$rc"
  done
else
  for t in "${targets[@]}"; do
    rc=0; run "$t" || rc=$?
    report "$t" "$rc"
  done
fi
exit $status
