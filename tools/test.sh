#!/usr/bin/env bash
# Builds and runs the whole test suite: the dev build, the Address/UndefinedBehavior sanitizer build
# (both with warnings as errors), the clang-format and clang-tidy checks, a 50,000-input monkey under the sanitizers
# (particles on, a frame drawn every 50 inputs, touches far beyond the frame), the sanitizer build's
# player replaying the start of the demo under an Xvfb of its own, a short run of each fuzzer, and the
# browser build's tests in Chromium, Firefox and WebKit with Lighthouse's budget; any sanitizer report
# fails the run.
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
# Each browser test run's passes and failures are summed; a run that ends without a summary (it
# crashed, or hit its time limit) counts as one failure. Runs are time-boxed, so the stage never hangs.
web_pass=0
web_fail=0
web_run() { # label command...
  local label="$1" status=0 pass fail
  shift
  echo "=== web: $label"
  "$@" 2>&1 | tee "$log" || status=$?
  pass=$(sed -n 's/^# pass \([0-9]*\)$/\1/p' "$log" | tail -n 1)
  fail=$(sed -n 's/^# fail \([0-9]*\)$/\1/p' "$log" | tail -n 1)
  pass=${pass:-0}
  fail=${fail:-0}
  if [ "$status" -ne 0 ] && [ "$fail" -eq 0 ]; then fail=1; fi
  echo "web: $label: $pass passed, $fail failed"
  web_pass=$((web_pass + pass))
  web_fail=$((web_fail + fail))
}
# The browser tests in each engine: Chromium headless, Firefox and WebKit as windows on a private X
# display with a null sound sink (tests/web/engines).
for engine in chromium firefox webkit; do
  web_run "$engine" env -C tests/web BELLADORA_BROWSER="$engine" timeout --kill-after=30 900 \
    node --test --test-timeout=600000
done
# Lighthouse's budget after the other browser tests, on its own: its figures are the page's CPU time,
# which tests running beside it would inflate.
web_run lighthouse env -C tests/web timeout --kill-after=30 900 node --test lighthouse-budget.js
echo "web: $web_pass passed, $web_fail failed"
total=$((total + web_pass))
echo "tests: $total passed, $web_fail failed"
[ "$web_fail" -eq 0 ]
