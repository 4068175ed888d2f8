#!/usr/bin/env bash
# Builds and runs the whole test suite: the dev build, the Address/UndefinedBehavior sanitizer build
# (both with warnings as errors), the clang-format and clang-tidy checks, a 50,000-input monkey under the sanitizers
# (particles on, a frame drawn every 50 inputs, touches far beyond the frame), the sanitizer build's
# player replaying the start of the demo under an Xvfb of its own, a short run of each fuzzer, and the browser build's tests in headless Chromium; any sanitizer report fails the run.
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
echo "=== clang-format"
bash tools/format.sh
echo "=== clang-tidy"
bash tools/tidy.sh build/dev
echo "=== asan: monkey, ${BELLADORA_MONKEY_INPUTS:-50000} inputs, particles and drawing on"
(cd build/asan && UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  LSAN_OPTIONS="suppressions=$PWD/../../tools/lsan-suppressions.txt" \
  ./belladora-sim --monkey "${BELLADORA_MONKEY_INPUTS:-50000}" --monkey-full 50 --seed 7)
echo "=== asan: the player replays the start of the demo in a window (an Xvfb display of its own)"
bash tools/hardening/asan-player.sh build/asan
echo "=== fuzzers, ${BELLADORA_FUZZ_SECONDS:-15} s each"
bash fuzz/run-fuzzers.sh "${BELLADORA_FUZZ_SECONDS:-15}"
echo "=== web: set-up (the wasm libraries are built once and cached), build, browser tests"
bash tools/setup-deps.sh --web > /dev/null
cmake --preset web > /dev/null
cmake --build --preset web -j "$jobs"
cmake --build --preset web --target native-sim -j "$jobs"
web_status=0
(cd tests/web && node --test) | tee "$log" || web_status=$?
# Lighthouse's budget after the other browser tests, on its own: its figures are the page's CPU time,
# which tests running beside it would inflate.
(cd tests/web && node --test lighthouse-budget.js) | tee -a "$log" || web_status=$?
web_pass=$(awk '/^# pass [0-9]+$/ { n += $3 } END { print n + 0 }' "$log")
web_fail=$(awk '/^# fail [0-9]+$/ { n += $3 } END { print n + 0 }' "$log")
if [ "$web_status" -ne 0 ] && [ "$web_fail" -eq 0 ]; then web_fail=1; fi  # the runner itself failed
echo "web: $web_pass passed, $web_fail failed"
total=$((total + web_pass))
echo "tests: $total passed, $web_fail failed"
[ "$web_fail" -eq 0 ]
