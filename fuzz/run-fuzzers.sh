#!/usr/bin/env bash
# Builds the fuzzers with clang and runs each for SECONDS (default 20; the documented long run is 600).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
cmake --preset fuzz > /dev/null
cmake --build --preset fuzz -j "$(nproc)" --target fuzz_plist fuzz_script fuzz_config
for f in plist script config; do
  work="build/fuzz/corpus-$f"
  mkdir -p "$work"
  echo "=== fuzz_$f for ${seconds}s"
  build/fuzz/fuzz_$f -max_total_time="$seconds" -print_final_stats=1 "$work" "fuzz/corpus/$f" 2>&1 | tail -n 3
done
