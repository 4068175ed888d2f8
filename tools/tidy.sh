#!/usr/bin/env bash
# Runs clang-tidy (checks in .clang-tidy) over the engine core, the platform stand-ins and the game.
# Needs a configured build folder for its compile commands: tools/tidy.sh [BUILD_DIR], default build/dev.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/dev}"
[ -f "$build/compile_commands.json" ] || { echo "tidy: no $build/compile_commands.json (configure first)" >&2; exit 2; }
jobs="$(nproc)"
[ "$jobs" -gt 6 ] && jobs=6
files=$(ls engine/*.cpp platform/*.cpp game/*/*.cpp game/screens/*/*.cpp)
if echo "$files" | xargs -P "$jobs" -n 1 clang-tidy -p "$build" --quiet; then
  echo "tidy: $(echo "$files" | wc -l) files clean"
else
  echo "tidy: findings above" >&2
  exit 1
fi
