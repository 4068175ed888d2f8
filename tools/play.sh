#!/usr/bin/env bash
# Builds the game and starts it: the desktop player where a display exists, otherwise the headless demo,
# which plays the whole game in the simulator and writes a screenshot of every screen.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-deps.sh
cmake --preset release > /dev/null
cmake --build --preset release -j "$(nproc)"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x build/release/belladora ]; then
  exec build/release/belladora "$@"
fi
out="${BELLADORA_DEMO_OUT:-demo-screens}"
mkdir -p "$out"
echo "No display: playing the demo in the simulator; screenshots go to $out/"
sed "s#docs/screens/#$out/#g" tools/demo/demo.script > "$out/demo.script"
build/release/belladora-sim --script "$out/demo.script" --trace "$out/trace.jsonl"
echo "Demo finished: $(wc -l < "$out/trace.jsonl") trace records in $out/trace.jsonl, screenshots:"
ls "$out"/*.png 2>/dev/null || true
