#!/usr/bin/env bash
# Builds and runs the whole test suite twice: the dev build and the Address/UndefinedBehavior sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-deps.sh
jobs="$(nproc)"
for preset in dev asan; do
  echo "=== $preset: build"
  cmake --preset "$preset" > /dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "=== $preset: tests"
  ctest --preset "$preset" -j "$jobs"
done
