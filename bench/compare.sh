#!/usr/bin/env bash
# Every speed figure of the game against its target, on this machine, release build:
#   bash bench/compare.sh
# One line a figure, NAME VALUE TARGET, then "N passed, N failed" (exit 1 when any failed).
# - frames: bench_frames_bench, the engine's frames against the hand-written SDL program in
#   bench/baseline (its own image loading and drawing, no engine code), interleaved, medians;
# - the demo playthrough in the simulator as whole processes, the median of interleaved runs, and the
#   shared libraries a run without screenshots maps;
# - per-sprite and per-listener costs from bench_engine_bench, medians over runs that each measure
#   every count; beside the sprites' figure, the same growth for a hand-written loop over packed arrays
#   (no engine code), which is what this machine's memory allows.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/release
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
if ! { cmake --preset release && cmake --build --preset release -j "${BELLADORA_JOBS:-6}" --target belladora-sim \
         assets bench_frames_bench bench_engine_bench belladora-baseline; } > "$work/build.log" 2>&1; then
  cat "$work/build.log" >&2
  exit 2
fi
grep -v '^screenshot' tools/demo/demo.script > "$work/demo.script"

"$build/bench_frames_bench" "${BELLADORA_FRAME_ROUNDS:-21}" > "$work/frames.txt"
# Each run measures every count once, one after the other; the medians are taken over the runs.
for i in $(seq "${BELLADORA_REPETITIONS:-7}"); do
  "$build/bench_engine_bench" --benchmark_filter='FrameOfMovingSprites|PackedMovesByHand|TouchThroughListeners/(100|10000)$' \
    --benchmark_format=json --benchmark_min_time=0.1 > "$work/engine-$i.json" 2> /dev/null
done

python3 - "$build" "$work" <<'PY'
import json, os, re, statistics, subprocess, sys, time
build, work = sys.argv[1], sys.argv[2]
sim = os.path.join(build, "belladora-sim")
results = []
def figure(name, value, target, ok, shown=None):
    results.append(ok)
    print(f"{name} {shown if shown is not None else value} {target}{'' if ok else '  FAILED'}")

frames = {}
for line in open(os.path.join(work, "frames.txt")):
    parts = line.split()
    frames[parts[0]] = (float(parts[1]), parts[2], parts[3], parts[-1])
for name, limit in [("makeup_frame", 1.0), ("spa_busiest_frame", 0.6), ("spa_finger_still_frame", 0.3)]:
    ratio, eng, base, diff = frames[name]
    figure(name + "_vs_baseline", ratio, f"<={limit}x", ratio <= limit and diff == "maxdiff=0",
           f"{ratio:.2f}x({eng}ms/{base}ms,{diff})")

# The demo as whole processes, interleaved with runs of an empty script (start-up alone).
empty = os.path.join(work, "empty.script")
open(empty, "w").close()
demo = os.path.join(work, "demo.script")
trace = os.path.join(work, "trace.jsonl")
whole, start = [], []
for _ in range(int(os.environ.get("BELLADORA_DEMO_RUNS", "31"))):
    for script, out, runs in ((demo, trace, whole), (empty, "/dev/null", start)):
        t = time.perf_counter()
        subprocess.run([sim, "--script", script, "--trace", out], check=True)
        runs.append(time.perf_counter() - t)
game_seconds = json.loads(open(trace).readlines()[-1])["t"]
speed = game_seconds / statistics.median(whole)
figure("demo_playthrough_speed", speed, ">=5000x", speed >= 5000,
       f"{speed:.0f}x({statistics.median(whole)*1000:.1f}ms,start-up {statistics.median(start)*1000:.1f}ms)")

# Which shared libraries a run without screenshots loads.
env = dict(os.environ, LD_DEBUG="libs")
p = subprocess.run([sim, "--script", demo, "--trace", "/dev/null"], env=env, capture_output=True, text=True)
loaded = sorted(set(re.findall(r"calling init: (\S+)", p.stderr)))
display = [os.path.basename(l) for l in loaded
           if re.search(r"libSDL|libX|libwayland|libpulse|libasound|libdecor|libxkb|libGL|libEGL|libdrm", l)]
figure("sim_display_or_audio_libraries", len(display), "==0", not display,
       f"{len(display)}({','.join(display[:4])}{'...' if len(display) > 4 else ''};{len(loaded)} libraries)")

bench = {}
for f in sorted(os.listdir(work)):
    if f.startswith("engine-"):
        for b in json.load(open(os.path.join(work, f)))["benchmarks"]:
            bench.setdefault(b["name"], []).append(b)
def per(name, counter):
    return statistics.median(b[counter] for b in bench[name])
s1, s2 = per("BM_FrameOfMovingSprites/1000", "nsPerSprite"), per("BM_FrameOfMovingSprites/100000", "nsPerSprite")
h1, h2 = per("BM_PackedMovesByHand/1000", "nsPerSprite"), per("BM_PackedMovesByHand/100000", "nsPerSprite")
figure("sprite_cost_100000_vs_1000", s2 / s1, "<=1.3x", s2 / s1 <= 1.3,
       f"{s2/s1:.2f}x({s1*1e9:.1f}ns/{s2*1e9:.1f}ns,packed_loop_by_hand={h2/h1:.2f}x)")
l1, l2 = per("BM_TouchThroughListeners/100", "nsPerListener"), per("BM_TouchThroughListeners/10000", "nsPerListener")
figure("listener_cost_10000_vs_100", l2 / l1, "<=1.3x", l2 / l1 <= 1.3,
       f"{l2/l1:.2f}x({l1*1e9:.1f}ns/{l2*1e9:.1f}ns)")

passed = sum(results)
print(f"{passed} passed, {len(results) - passed} failed")
sys.exit(0 if passed == len(results) else 1)
PY
