#!/usr/bin/env bash
# Builds kep99 and runs all its tests in three builds:
#
#   build/        GCC, Release
#   build-asan/   GCC with AddressSanitizer and UndefinedBehaviorSanitizer
#   build-clang/  clang (its literals through ISO-8859-2 copies of the
#                 sources, cmake/Charset.cmake)
#
# and the tests that start threads, with whole runs on threads, in a fourth:
#
#   build-tsan/   GCC with ThreadSanitizer (KEP_TSAN=ON)
#
# Every build's tests include an install into a scratch prefix, the
# manual page rendered with man -l and the Python module (KEP_PYTHON=ON:
# tools/deps.sh installs what it needs). Warnings are errors when KEP_WERROR=ON
# (as .ci/run sets it); otherwise a newer compiler's warnings are shown
# and do not stop the build. KEP_JOBS sets the parallel jobs (default: all
# processors). Last, the scale guard (tools/scale_guard.sh): the
# full-lexicon base and results over 100,000 words of real text, checked
# against tests/scale/checksums.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
jobs=${KEP_JOBS:-$(nproc)}
werror=${KEP_WERROR:-OFF}
for variant in build build-asan build-clang; do
  flags=(-DKEP_TESTS=ON -DKEP_WERROR="$werror" -DKEP_PYTHON=ON)
  env=()
  case $variant in
    build) flags+=(-DCMAKE_BUILD_TYPE=Release) ;;
    build-asan) flags+=(-DKEP_SANITIZE=ON) ;;
    build-clang) env=(CC=clang CXX=clang++) ;;
  esac
  echo "== $variant"
  start=$(date +%s)
  env "${env[@]}" cmake -S . -B "$variant" "${flags[@]}" >/dev/null
  cmake --build "$variant" -j"$jobs"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$variant" -j"$jobs" --output-on-failure
  echo "== $variant: $(( $(date +%s) - start )) s"
done

# ThreadSanitizer (GCC): only the program and the tests that start threads,
# then whole runs of the filter and of a batch run on 4 threads over the
# sample base and the sample text repeated (every word many times, many
# jobs), each against its run on one thread. A report of any process, test
# or kep99 started by one, goes to build-tsan/tsan/ and fails the stage.
echo "== build-tsan"
start=$(date +%s)
tsan=$(pwd)/build-tsan
cmake -S . -B "$tsan" -DKEP_TESTS=ON -DKEP_WERROR="$werror" -DKEP_PYTHON=OFF -DKEP_TSAN=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$tsan" -j"$jobs" --target kep99 kep_analysis_tests kep_common_tests kep_library_tests kep_program_tests
rm -rf "$tsan/tsan" "$tsan/runs"
mkdir -p "$tsan/tsan" "$tsan/runs/BAZA"
export TSAN_OPTIONS="log_path=$tsan/tsan/report second_deadlock_stack=1 history_size=4"
ok=1
ctest --test-dir "$tsan" -j"$jobs" --output-on-failure \
  -R '^(ThreadsTest|LockTest|ApiTest|WritersTest\.TwoBatchRuns|Shards\.(FilterOn|BatchRunOn))' || ok=0
(
  cd "$tsan/runs"
  cp ../../data/sample/baza.x ../../data/sample/slow98.kep BAZA/
  # (set -e does not hold in a subshell tested with ||: each step says so.)
  printf 'b\nd\n/\n/\n' | KEP=BAZA/ "$tsan/kep99" >/dev/null && [ -s BAZA/baza.kep ] || exit 1
  for i in $(seq 60); do cat ../../data/sample/tekst.kep; done >tekst.kep
  for opts in "-e iso-8859-2" "-e iso-8859-2 -s -p --json"; do
    # shellcheck disable=SC2086
    KEP=BAZA/ "$tsan/kep99" -t $opts -j 1 tekst.kep >jeden 2>jeden.err
    # shellcheck disable=SC2086
    KEP=BAZA/ "$tsan/kep99" -t $opts -j 4 tekst.kep >cztery 2>cztery.err
    cmp jeden cztery && cmp jeden.err cztery.err || { echo "kep99 -t $opts: -j 4 differs from -j 1"; exit 1; }
  done
  for n in 1 4; do
    mkdir -p "b$n" && cp tekst.kep "b$n/"
    (cd "b$n" && KEP=../BAZA/ "$tsan/kep99" -b -s -p -j "$n" tekst.kep >/dev/null) || exit 1
  done
  cmp b1/wyniki.kep b4/wyniki.kep && cmp 'b1/brak$$$.kep' 'b4/brak$$$.kep' ||
    { echo "kep99 -b -j 4 differs from -j 1"; exit 1; }
) || ok=0
unset TSAN_OPTIONS
if compgen -G "$tsan/tsan/report*" >/dev/null; then
  cat "$tsan"/tsan/report*
  echo "== build-tsan: ThreadSanitizer reports above"
  ok=0
fi
[ "$ok" -eq 1 ] || exit 1
echo "== build-tsan: $(( $(date +%s) - start )) s"

# The full-lexicon results of a real text, byte for byte against the
# recorded checksums (downloads the lexicon and the text's packages once).
echo "== scale guard"
bash tools/scale_guard.sh
