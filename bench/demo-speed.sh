#!/usr/bin/env bash
# Times the demo playthrough in the release simulator (no screenshots) against the game time it covers.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release > /dev/null
cmake --build --preset release -j "$(nproc)" --target belladora-sim assets > /dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
grep -v '^screenshot' tools/demo/demo.script > "$work/demo.script"
: > "$work/empty.script"
python3 - "$work" <<'PY'
import json, os, subprocess, sys, time
work = sys.argv[1]
sim = "build/release/belladora-sim"
def median(script, trace):
    runs = []
    for _ in range(31):
        if os.path.exists(trace) and trace != "/dev/null":
            os.remove(trace)
        t = time.perf_counter()
        subprocess.run([sim, "--script", script, "--trace", trace], check=True)
        runs.append(time.perf_counter() - t)
    runs.sort()
    return runs[len(runs) // 2]
trace = os.path.join(work, "trace.jsonl")
whole = median(os.path.join(work, "demo.script"), trace)
with open(trace) as f:
    game_seconds = json.loads(f.readlines()[-1])["t"]
start = median(os.path.join(work, "empty.script"), "/dev/null")
print(f"demo: {game_seconds:.1f} s of game time in {whole * 1000:.1f} ms "
      f"({game_seconds / whole:.0f}x real time; process start-up {start * 1000:.1f} ms, "
      f"the play alone {game_seconds / (whole - start):.0f}x)")
PY
