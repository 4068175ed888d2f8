#!/usr/bin/env bash
# Builds and runs the whole test suite: the dev build, the Address/UndefinedBehavior sanitizer build
# (both with warnings as errors), the clang-tidy checks, a 50,000-input monkey under the sanitizers
# (particles on, a frame drawn every 50 inputs, touches far beyond the frame) and a short run of each
# fuzzer; any sanitizer report fails the run.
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
echo "=== asan: monkey, ${BELLADORA_MONKEY_INPUTS:-50000} inputs, particles and drawing on"
(cd build/asan && UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ./belladora-sim --monkey "${BELLADORA_MONKEY_INPUTS:-50000}" --monkey-full 50 --seed 7)
echo "=== fuzzers, ${BELLADORA_FUZZ_SECONDS:-15} s each"
bash fuzz/run-fuzzers.sh "${BELLADORA_FUZZ_SECONDS:-15}"
echo "tests: $total passed, 0 failed"
