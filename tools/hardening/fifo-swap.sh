#!/usr/bin/env bash
# Names of the pack (the home screen's background, the music, the button sound) swapped between their
# file and a FIFO every few milliseconds while a host starts and plays: every run must end on its own, the
# game playing on with a message when it found a FIFO. Prints, for each host, the runs, the hangs (runs
# the 20 s timeout had to stop), other failures and the runs that met a FIFO.
# Usage: tools/hardening/fifo-swap.sh [BUILD_DIR] [RUNS] (default build/dev, 200 runs a host).
set -uo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build/dev}"
runs="${2:-200}"
sim="$build/belladora-sim"
player="$build/belladora"
for f in "$sim" "$player" "$build/assets/mainscreen_bg.png"; do
  [ -e "$f" ] || { echo "missing $f: build $build first" >&2; exit 2; }
done
work="$(mktemp -d)"
swapper=""
trap '[ -n "$swapper" ] && kill "$swapper" 2> /dev/null; rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
pack="$work/pack"
mkdir -p "$pack"
for f in "$build/assets"/*; do ln "$(realpath "$f")" "$pack/" 2> /dev/null || cp "$f" "$pack/"; done
names=(mainscreen_bg.png BG.mp3 Button.mp3)
for n in "${names[@]}"; do cp "$pack/$n" "$work/$n.orig"; done

# Each swap is a rename, so the name is always there: a regular file or a FIFO.
swap() {
  while :; do
    for n in "${names[@]}"; do mkfifo "$pack/.$n.fifo" && mv -f "$pack/.$n.fifo" "$pack/$n"; done
    sleep 0.003
    for n in "${names[@]}"; do ln -f "$work/$n.orig" "$pack/.$n.file" && mv -f "$pack/.$n.file" "$pack/$n"; done
    sleep 0.003
  done
}
swap &
swapper=$!

printf 'wait 2\ntap 382.0029 209.4969\nwait 3.2\ntap 190 680\nwait 1\n' > "$work/sim.script"
printf 'wait 0.3\n' > "$work/player.script"
loop() {  # HOST PROGRAM ARGS...
  local host="$1" hangs=0 failed=0 met=0
  shift
  for i in $(seq "$runs"); do
    timeout -k 5 20 "$@" > "$work/out" 2> "$work/err"
    local status=$?
    if [ "$status" = 124 ] || [ "$status" = 137 ]; then
      hangs=$((hangs + 1))
    elif [ "$status" != 0 ]; then
      failed=$((failed + 1))
    fi
    grep -q 'not a regular file' "$work/out" "$work/err" && met=$((met + 1))
  done
  printf '%-7s %4d runs: %d hangs, %d other failures, %d met a FIFO\n' "$host" "$runs" "$hangs" "$failed" "$met"
}
loop sim "$sim" --assets "$pack" --script "$work/sim.script" --trace -
loop player "$player" --assets "$pack" --replay "$work/player.script"
