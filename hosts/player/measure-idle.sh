#!/usr/bin/env bash
# The desktop player's CPU use and frame pacing under Xvfb (no display or sound card needed):
#   makeup screen at rest, home screen after its slide (and what one frame costs there), a hidden window,
#   and the gaps between pictures while the home screen's stars move.
# Usage: bash hosts/player/measure-idle.sh [BUILD_DIR] [SECONDS]   (default build/release, 10 s)
# Needs Xvfb and xdotool (apt-get install -y xvfb xdotool). Uses display :99 unless DISPLAY_NUM is set;
# RENDERER=NAME passes --renderer NAME to the player (default: its own choice).
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${1:-build/release}
SECONDS_MEASURED=${2:-10}
PLAYER="$BUILD/belladora"
[ -x "$PLAYER" ] || { echo "no $PLAYER: build it first (cmake --build --preset release)" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "needs Xvfb (apt-get install -y xvfb)" >&2; exit 2; }
command -v xdotool >/dev/null || { echo "needs xdotool (apt-get install -y xdotool)" >&2; exit 2; }

NUM=${DISPLAY_NUM:-99}
export DISPLAY=":$NUM"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
OUT=$(mktemp -d)
XVFB_PID=""
PLAYER_PID=""
cleanup() {
    [ -n "$PLAYER_PID" ] && kill "$PLAYER_PID" 2>/dev/null || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$OUT"
}
trap cleanup EXIT
if ! xdpyinfo >/dev/null 2>&1 && ! xdotool getdisplaygeometry >/dev/null 2>&1; then
    Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    sleep 1
fi
TCK=$(getconf CLK_TCK)

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Percent of one core used by PID over the next SECONDS_MEASURED seconds.
cpu_percent() {
    local a b
    a=$(cpu_ticks "$1")
    sleep "$SECONDS_MEASURED"
    b=$(cpu_ticks "$1")
    echo "scale=1; 100 * ($b - $a) / ($TCK * $SECONDS_MEASURED)" | bc
}
RENDERER_ARGS=()
[ -n "${RENDERER:-}" ] && RENDERER_ARGS=(--renderer "$RENDERER")
start_player() {  # args...; sets PLAYER_PID
    "$PLAYER" "${RENDERER_ARGS[@]}" --frame-log "$OUT/frames.txt" "$@" >"$OUT/stdout.txt" 2>"$OUT/stderr.txt" &
    PLAYER_PID=$!
}
stop_player() {
    kill "$PLAYER_PID" 2>/dev/null || true
    wait "$PLAYER_PID" 2>/dev/null || true
    PLAYER_PID=""
}
frames_logged() { wc -l <"$OUT/frames.txt" 2>/dev/null || echo 0; }

# 1. The makeup screen at rest: reached by a replay, which then waits.
cat >"$OUT/makeup.script" <<SCRIPT
wait 2
tap 382.0029 209.4969
wait 3.2
tap 190 680
wait 1
tap 74 812
wait 0.6
tap 74 332
wait $((SECONDS_MEASURED + 30))
SCRIPT
start_player --replay "$OUT/makeup.script"
sleep 14
makeup=$(cpu_percent "$PLAYER_PID")
stop_player
echo "makeup screen at rest, 576x768: ${makeup}% of one core"

# 2. The home screen after its slide: only the backdrop's stars move. 4. Frame pacing there.
rm -f "$OUT/frames.txt"
start_player
sleep 4
before=$(cpu_ticks "$PLAYER_PID")
lines_before=$(frames_logged)
home=$(cpu_percent "$PLAYER_PID")
after=$(cpu_ticks "$PLAYER_PID")
sleep 0.2
lines_after=$(frames_logged)
drawn=$((lines_after - lines_before))
echo "home screen after its slide, 576x768: ${home}% of one core"
if [ "$drawn" -gt 0 ]; then
    echo "  one frame there costs $(echo "scale=2; 1000 * ($after - $before) / $TCK / $drawn" | bc) ms of CPU ($drawn pictures in ${SECONDS_MEASURED} s)"
fi

# 3. Hidden (unmapped; without a window manager nothing can minimise).
win=$(xdotool search --sync --pid "$PLAYER_PID" | head -n 1)
xdotool windowminimize "$win" 2>/dev/null || true
xdotool windowunmap "$win"
sleep 1
hidden=$(cpu_percent "$PLAYER_PID")
echo "hidden window: ${hidden}% of one core"
grep -q "sound output paused" "$OUT/stderr.txt" && echo "  sound output paused" || echo "  sound output NOT paused"
xdotool windowmap "$win"
xdotool windowfocus "$win" 2>/dev/null || true  # no window manager gives the focus back
sleep 1
stop_player
grep -q "drawing and sound resumed" "$OUT/stderr.txt" && echo "  shown again: drawing and sound resumed"

# 4. Frame pacing while the stars move (the home screen, from second 4 on, as logged above).
awk -v from="$lines_before" -v to="$lines_after" 'NR > from && NR <= to {
        n++; total += $2; if ($2 > max) max = $2; if ($2 > 25) over++
        draw += $3; if ($3 > drawMax) drawMax = $3; if ($2 > 25) lateDraw += $3 }
    END { if (n) printf "frame pacing on the home screen: %d pictures, %.1f per second, longest gap %.1f ms, %d gaps over 25 ms\n",
          n, 1000 * n / total, max, over
          if (n) printf "  drawing and presenting a picture: %.1f ms on average, at most %.1f ms%s\n", draw / n, drawMax,
              over ? sprintf(", %.1f ms on average before a gap over 25 ms", lateDraw / over) : "" }' "$OUT/frames.txt"
