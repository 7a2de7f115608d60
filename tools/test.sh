#!/usr/bin/env bash
# Builds kep99 and runs all its tests in three builds:
#
#   build/        GCC, Release
#   build-asan/   GCC with AddressSanitizer and UndefinedBehaviorSanitizer
#   build-clang/  clang (its literals through ISO-8859-2 copies of the
#                 sources, cmake/Charset.cmake)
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

# The full-lexicon results of a real text, byte for byte against the
# recorded checksums (downloads the lexicon and the text's packages once).
echo "== scale guard"
bash tools/scale_guard.sh
