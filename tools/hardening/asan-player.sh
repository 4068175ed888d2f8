#!/usr/bin/env bash
# The sanitizer build's desktop player on a real (virtual) display: a replay in a window under an Xvfb of
# its own, started and stopped here, with sound through SDL's dummy driver. Fails on any sanitizer report,
# on an exit status other than 0, and when the replay does not end within its time.
# Usage: tools/hardening/asan-player.sh [BUILD_DIR] [SCRIPT] (default build/asan and the demo up to the
# spa, its screenshot lines left out). BELLADORA_XVFB_DISPLAY=N uses display :N (default: a free one,
# chosen by Xvfb); BELLADORA_ASAN_PLAYER_SECONDS the time allowed (default 180).
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build/asan}"
player="$build/belladora"
[ -x "$player" ] || { echo "missing $player: build the asan preset first" >&2; exit 2; }
command -v Xvfb > /dev/null || { echo "needs Xvfb (apt-get install -y xvfb)" >&2; exit 2; }
work="$(mktemp -d)"
xvfb=""
cleanup() {
  if [ -n "$xvfb" ]; then kill "$xvfb" 2> /dev/null || true; wait "$xvfb" 2> /dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
if [ -n "${2:-}" ]; then
  grep -v '^screenshot' "$2" > "$work/replay.script"
else
  # Home, the stage selection and the first page of the spa: about ten seconds.
  sed -n '1,/^# pages 2 to 4/p' tools/demo/demo.script | grep -v '^screenshot' > "$work/replay.script"
fi

if [ -n "${BELLADORA_XVFB_DISPLAY:-}" ]; then
  Xvfb ":$BELLADORA_XVFB_DISPLAY" -noreset -nolisten tcp -screen 0 1280x1024x24 > "$work/xvfb.log" 2>&1 &
  xvfb=$!
  display=":$BELLADORA_XVFB_DISPLAY"
else
  Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 3> "$work/display" > "$work/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  display=":$(cat "$work/display")"
fi
for _ in $(seq 100); do
  [ -e "/tmp/.X11-unix/X${display#:}" ] && break
  kill -0 "$xvfb" 2> /dev/null || { cat "$work/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done

# Slow unwinding gives the stacks of libraries built without frame pointers, which the suppressions of
# system libraries' own leaks need to match.
status=0
DISPLAY="$display" SDL_AUDIODRIVER=dummy \
  ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=0" \
  LSAN_OPTIONS="suppressions=$PWD/tools/lsan-suppressions.txt" \
  UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
  timeout "${BELLADORA_ASAN_PLAYER_SECONDS:-180}" "$player" --replay "$work/replay.script" \
  > /dev/null 2> "$work/err" || status=$?
if grep -q -E 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$work/err" || [ "$status" -ne 0 ]; then
  grep -v -E '^[A-Za-z#]+[:/] ' "$work/err" | tail -n 80 >&2
  echo "asan player on $display: exit $status, sanitizer report or failure above" >&2
  exit 1
fi
echo "asan player on $display: $(grep -c . "$work/replay.script") script lines replayed, exit 0, no sanitizer report"
