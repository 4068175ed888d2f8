#!/usr/bin/env bash
# Builds and runs the whole test suite: the dev build, the Address/UndefinedBehavior sanitizer build
# (both with warnings as errors), the clang-tidy checks, a 100,000-input monkey under the sanitizers and a
# short run of each fuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-deps.sh
jobs="$(nproc)"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
total=0
for preset in dev asan; do
  echo "=== $preset: build"
  cmake --preset "$preset" > /dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "=== $preset: tests"
  ctest --preset "$preset" -j "$jobs" | tee "$log"
  ran=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -n 1)
  total=$((total + ${ran:-0}))
done
echo "=== clang-tidy"
bash tools/tidy.sh build/dev
echo "=== asan: monkey, 100000 inputs"
(cd build/asan && ./belladora-sim --monkey "${BELLADORA_MONKEY_INPUTS:-100000}" --seed 7)
echo "=== fuzzers, ${BELLADORA_FUZZ_SECONDS:-15} s each"
bash fuzz/run-fuzzers.sh "${BELLADORA_FUZZ_SECONDS:-15}"
echo "tests: $total passed, 0 failed"
