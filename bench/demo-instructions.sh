#!/usr/bin/env bash
# The demo playthrough without screenshots, counted in instructions under callgrind: a figure that does
# not follow the machine's load the way a time does.
#   bash bench/demo-instructions.sh [TREE]
# TREE (default: this one) is built in its own release folder (TREE/build/release, or BUILD_DIR), so the
# count of another checkout (an earlier commit) is taken the same way: bench/demo-instructions-before.txt
# holds the one compare.sh holds the game against.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
tree="$(cd "${1:-$here}" && pwd)"
build="${BUILD_DIR:-$tree/build/release}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cmake -S "$tree" -B "$build" -DCMAKE_BUILD_TYPE=Release > "$work/build.log" 2>&1
cmake --build "$build" -j "${BELLADORA_JOBS:-6}" --target belladora-sim >> "$work/build.log" 2>&1 || {
  cat "$work/build.log" >&2
  exit 2
}
grep -v '^screenshot' "$tree/tools/demo/demo.script" > "$work/demo.script"
(cd "$tree" && valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$build/belladora-sim" \
  --script "$work/demo.script" --trace /dev/null) 2>&1 | sed -n 's/.*Collected : \([0-9]*\).*/\1 instructions/p'
