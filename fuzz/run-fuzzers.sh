#!/usr/bin/env bash
# Builds the fuzzers with clang and runs each for SECONDS (default 20; the documented long run is 600).
# Fails when a fuzzer finds a crash, a hang, a memory blow-up or any sanitizer report; the whole output of
# a failing fuzzer is printed (every run's output stays in build/fuzz/fuzz_NAME.log).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
fuzzers=(plist script config image particle_image)
cmake --preset fuzz > /dev/null
cmake --build --preset fuzz -j "${BELLADORA_JOBS:-6}" $(printf -- '--target fuzz_%s ' "${fuzzers[@]}")
# AddressSanitizer's quarantine of freed memory (256 MB by default) would be most of a long run's memory.
export ASAN_OPTIONS="quarantine_size_mb=16:detect_leaks=1:halt_on_error=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
failed=0
for f in "${fuzzers[@]}"; do
  work="build/fuzz/corpus-$f"
  log="build/fuzz/fuzz_$f.log"
  mkdir -p "$work"
  echo "=== fuzz_$f for ${seconds}s"
  status=0
  build/fuzz/fuzz_$f -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -print_final_stats=1 \
    -artifact_prefix="build/fuzz/$f-" "$work" "fuzz/corpus/$f" > "$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ] || grep -qE 'runtime error:|ERROR: (Address|Leak|UndefinedBehavior)Sanitizer|SUMMARY: ' "$log"; then
    cat "$log"
    echo "fuzz_$f FAILED (exit $status); reproducers: build/fuzz/$f-*"
    failed=1
  else
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)|^Done ' "$log" || true
  fi
done
exit "$failed"
