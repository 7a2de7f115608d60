#!/usr/bin/env bash
# Builds kep99 and runs all its tests twice: in the ordinary build (build/)
# and in a build with AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
jobs=$(nproc)
for variant in build build-asan; do
  flags=()
  [ "$variant" = build-asan ] && flags=(-DKEP_SANITIZE=ON)
  echo "== $variant"
  cmake -S . -B "$variant" -DKEP_TESTS=ON "${flags[@]}" >/dev/null
  cmake --build "$variant" -j"$jobs"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$variant" -j"$jobs" --output-on-failure
done
