#!/usr/bin/env bash
# The desktop player's start to first frame under Xvfb with its own choice of renderer (the software
# fallback where OpenGL would draw on the CPU): the median of RUNS starts (default 11), in milliseconds,
# from the player's own "first frame drawn after" note (measured from the start of its process).
#   bash bench/player-start.sh [BUILD_DIR] [RUNS]
# Uses the X server on display DISPLAY_NUM (default 99), starting an Xvfb there when none answers.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${2:-11}
[ -x "$build/belladora" ] || { echo "no $build/belladora: build it first" >&2; exit 2; }
command -v Xvfb > /dev/null || { echo "needs Xvfb (apt-get install -y xvfb)" >&2; exit 2; }
work="$(mktemp -d)"
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
display=${DISPLAY_NUM:-99}
if [ ! -S "/tmp/.X11-unix/X$display" ]; then
  Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do [ -S "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
fi
echo "frames 2" > "$work/quit.script"
DISPLAY=":$display" SDL_AUDIODRIVER=dummy "$build/belladora" --mute --replay "$work/quit.script" > /dev/null 2>&1
for _ in $(seq "$runs"); do
  DISPLAY=":$display" SDL_AUDIODRIVER=dummy "$build/belladora" --mute --replay "$work/quit.script" 2>&1 |
    sed -n 's/.*first frame drawn after \([0-9.]*\) ms.*/\1/p'
done | sort -n | awk '{v[NR]=$1} END {if (NR == 0) exit 1; printf "%.1f ms (median of %d)\n", v[int((NR+1)/2)], NR}'
