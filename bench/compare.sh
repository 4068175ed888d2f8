#!/usr/bin/env bash
# Every speed figure of the game against its target, on this machine, release build:
#   bash bench/compare.sh
# One line a figure, NAME VALUE TARGET, then "N passed, N failed" (exit 1 when any failed).
# - frames: bench_frames_bench, the engine's frames against the hand-written SDL program in
#   bench/baseline (its own image loading and drawing, no engine code) in its three kinds (everything
#   redrawn, the still backdrop cached, only the changed tiles), interleaved, medians (the tiles: means);
#   with a display (Xvfb on BELLADORA_DISPLAY_NUM, default 99, started when none answers there) the same
#   on OpenGL against the cached kind (the tiles kind there as a reference), with the processor time a
#   frame cost each process, llvmpipe's threads included (cpu=GAME/PROGRAM ms);
# - the demo playthrough without screenshots in the simulator: its instructions under callgrind (when
#   valgrind is installed), against the count recorded for the program before its ad and trace work was
#   made cheap (bench/demo-instructions-before.txt, from bench/demo-instructions.sh on that tree), and the
#   shared libraries it maps;
# - the desktop player's start to first frame under Xvfb (bench/player-start.sh, display
#   BELLADORA_DISPLAY_NUM, default 99), when Xvfb is installed;
# - per-sprite and per-listener costs from bench_engine_bench, medians over runs that each measure
#   every count; the sprites' growth is held against the same growth for a hand-written loop over packed
#   arrays (no engine code), which is what this machine's memory allows.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/release
work="$(mktemp -d)"
xvfb=""
trap 'rm -rf "$work"; if [ -n "$xvfb" ]; then kill "$xvfb" 2> /dev/null || true; fi' EXIT
if ! { cmake --preset release && cmake --build --preset release -j "${BELLADORA_JOBS:-6}" --target belladora-sim \
         assets bench_frames_bench bench_engine_bench belladora-baseline belladora; } > "$work/build.log" 2>&1; then
  cat "$work/build.log" >&2
  exit 2
fi
grep -v '^screenshot' tools/demo/demo.script > "$work/demo.script"

# A display for the OpenGL rows and the player's start: the X server on BELLADORA_DISPLAY_NUM, or an Xvfb
# started there.
display_num=${BELLADORA_DISPLAY_NUM:-99}
if command -v Xvfb > /dev/null; then
  if [ ! -S "/tmp/.X11-unix/X$display_num" ]; then
    Xvfb ":$display_num" -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 50); do [ -S "/tmp/.X11-unix/X$display_num" ] && break; sleep 0.1; done
  fi
  export DISPLAY=":$display_num"
fi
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
    frames[parts[0]] = (float(parts[1]), parts[2], parts[3], float(parts[4]), parts[-1], parts[-2])
screens = ["makeup_frame", "spa_busiest_frame", "spa_finger_still_frame", "home_frame"]
for name in screens:
    ratio, eng, base, _, diff, cpu = frames[name + "_vs_full"]
    figure(name + "_vs_full_redraw", ratio, "(reference)", diff == "maxdiff=0",
           f"{ratio:.2f}x({eng}ms/{base}ms,{diff})")
for name in screens:
    ratio, eng, base, _, diff, cpu = frames[name + "_vs_cached"]
    figure(name + "_vs_cached_backdrop", ratio, "<=1.0x", ratio <= 1.0 and diff == "maxdiff=0",
           f"{ratio:.2f}x({eng}ms/{base}ms,{diff})")
for name in screens:
    if name + "_opengl_vs_cached" not in frames:
        continue
    ratio, eng, base, _, diff, cpu = frames[name + "_opengl_vs_cached"]
    figure(name + "_opengl_vs_cached_backdrop", ratio, "<=1.0x", ratio <= 1.0 and diff == "maxdiff=0",
           f"{ratio:.2f}x({eng}ms/{base}ms,{cpu},{diff})")
# What the painter does on OpenGL when its target keeps its pixels (a texture, not the player's window):
# only the changed tiles, beside the cached program and the program that paints tiles too.
for name in screens:
    for kind, shown in (("cached", "cached_backdrop"), ("tiles", "dirty_tiles")):
        if name + "_opengl_tiles_vs_" + kind not in frames:
            continue
        ratio, eng, base, _, diff, cpu = frames[name + "_opengl_tiles_vs_" + kind]
        figure(name + "_opengl_tiles_vs_" + shown, ratio, "(reference)", diff == "maxdiff=0",
               f"{ratio:.2f}x({eng}ms/{base}ms,{diff})")
_, eng, base, mean_ratio, diff, _ = frames["spa_busiest_frame_vs_tiles"]
figure("spa_busiest_frame_vs_dirty_tiles_mean", mean_ratio, "<=1.5x", mean_ratio <= 1.5 and diff == "maxdiff=0",
       f"{mean_ratio:.2f}x(medians {eng}ms/{base}ms,{diff})")

# The demo's instructions under callgrind, a figure that does not follow the machine's load.
demo = os.path.join(work, "demo.script")
if subprocess.run(["which", "valgrind"], capture_output=True).returncode == 0:
    out = os.path.join(work, "callgrind.out")
    p = subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", sim, "--script", demo,
                        "--trace", "/dev/null"], capture_output=True, text=True, check=True)
    count = int(re.search(r"Collected : (\d+)", p.stderr).group(1))
    before = int(open("bench/demo-instructions-before.txt").read().split()[0])
    figure("demo_playthrough_instructions", count, "<=12000000", count <= 12_000_000,
           f"{count}({count/1e6:.1f}M)")
    figure("demo_playthrough_vs_before", before / count, ">=2.0x", before >= 2 * count,
           f"{before/count:.2f}x({before/1e6:.1f}M/{count/1e6:.1f}M instructions)")
else:
    figure("demo_playthrough_instructions", 0, "<=12000000", False, "valgrind-not-installed")

# Which shared libraries a run without screenshots loads.
env = dict(os.environ, LD_DEBUG="libs")
p = subprocess.run([sim, "--script", demo, "--trace", "/dev/null"], env=env, capture_output=True, text=True)
loaded = sorted(set(re.findall(r"calling init: (\S+)", p.stderr)))
display = [os.path.basename(l) for l in loaded
           if re.search(r"libSDL|libX|libwayland|libpulse|libasound|libdecor|libxkb|libGL|libEGL|libdrm", l)]
figure("sim_display_or_audio_libraries", len(display), "==0", not display,
       f"{len(display)}({','.join(display[:4])}{'...' if len(display) > 4 else ''};{len(loaded)} libraries)")

# The player's start to its first frame, with the renderer it picks itself.
if subprocess.run(["which", "Xvfb"], capture_output=True).returncode == 0:
    env = dict(os.environ, DISPLAY_NUM=os.environ.get("BELLADORA_DISPLAY_NUM", "99"))
    p = subprocess.run(["bash", "bench/player-start.sh", build, "11"], env=env, capture_output=True, text=True)
    m = re.match(r"([0-9.]+) ms", p.stdout)
    ms = float(m.group(1)) if m else float("inf")
    figure("player_start_to_first_frame_ms", ms, "<80", ms < 80, p.stdout.strip() or p.stderr.strip()[:80])
else:
    figure("player_start_to_first_frame_ms", 0, "<80", False, "Xvfb-not-installed")

bench = {}
for f in sorted(os.listdir(work)):
    if f.startswith("engine-"):
        for b in json.load(open(os.path.join(work, f)))["benchmarks"]:
            bench.setdefault(b["name"], []).append(b)
def per(name, counter):
    return statistics.median(b[counter] for b in bench[name])
s1, s2 = per("BM_FrameOfMovingSprites/1000", "nsPerSprite"), per("BM_FrameOfMovingSprites/100000", "nsPerSprite")
h1, h2 = per("BM_PackedMovesByHand/1000", "nsPerSprite"), per("BM_PackedMovesByHand/100000", "nsPerSprite")
growth, packed = s2 / s1, h2 / h1
figure("sprite_growth_vs_packed_loop_growth", growth / packed, "<=1.6x", growth <= 1.6 * packed,
       f"{growth/packed:.2f}x(sprites {growth:.2f}x:{s1*1e9:.1f}ns/{s2*1e9:.1f}ns,packed_loop_by_hand={packed:.2f}x)")
l1, l2 = per("BM_TouchThroughListeners/100", "nsPerListener"), per("BM_TouchThroughListeners/10000", "nsPerListener")
figure("listener_cost_10000_vs_100", l2 / l1, "<=1.3x", l2 / l1 <= 1.3,
       f"{l2/l1:.2f}x({l1*1e9:.1f}ns/{l2*1e9:.1f}ns)")

passed = sum(results)
print(f"{passed} passed, {len(results) - passed} failed")
sys.exit(0 if passed == len(results) else 1)
PY
