#!/usr/bin/env bash
# Outputs that could hang, destroy an input or fail unseen, and the signals and bytes that used to end or
# steer the hosts: one case a line with its exit status, peak memory, time and message (from
# /usr/bin/time -v), and whether the files it had to leave alone are intact.
# Usage: tools/hardening/outputs.sh [BUILD_DIR] (default build/dev; its belladora-sim, belladora and
# assets are used). Each case runs under `timeout 20`: a hang shows as exit 124.
set -uo pipefail
cd "$(dirname "$0")/../.."
root="$PWD"
build="$(realpath "${1:-build/dev}")"
sim="$build/belladora-sim"
player="$build/belladora"
pack="$build/assets"
for f in "$sim" "$player" "$pack/Back_Stars.plist"; do
  [ -e "$f" ] || { echo "missing $f: build $build first" >&2; exit 2; }
done
command -v /usr/bin/time > /dev/null || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
cd "$work"

printf '%-36s %-7s %5s %9s  %s\n' "case" "host" "exit" "peak" "time, message"
# Runs a host under time -v and timeout 20; the message is the host's own last line on standard error.
report() {
  local name="$1" host="$2"
  shift 2
  local err="$work/err.$RANDOM" tv="$work/tv.$RANDOM"
  /usr/bin/time -v -o "$tv" timeout 20 "$@" > /dev/null 2> "$err"
  local status=$?
  row "$name" "$host" "$status" "$tv" "$err"
}
row() {
  local peak secs message
  peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$4")
  secs=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$4")
  message=$(grep -E '^belladora(-sim)?: ' "$5" | tail -n 1 | cut -c1-150)
  printf '%-36s %-7s %5s %6s MB  %s, %s\n' "$1" "$2" "$3" "$((${peak:-0} / 1024))" "$secs" "${message:-(nothing)}"
}
# Says whether FILE still holds what COPY holds.
intact() { cmp -s "$1" "$2" && echo "    $1 intact" || echo "    $1 CHANGED"; }

cp "$root/config/game.json" game.json
printf 'wait 0.5\ndump\n' > k.script
cp k.script k.orig
cp game.json game.orig
mkfifo f

# 2. outputs that are FIFOs nobody reads
report sim-trace-fifo sim "$sim" --script k.script --trace f
printf 'wait 0.5\nscreenshot f\n' > shot.script
report sim-screenshot-fifo sim "$sim" --script shot.script
report sim-monkey-out-fifo sim "$sim" --monkey 10 --monkey-out f
report player-trace-fifo player "$player" --mute --replay k.script --trace f
report player-record-fifo player "$player" --mute --replay k.script --record f
report player-frame-log-fifo player "$player" --mute --replay k.script --frame-log f
report player-replayed-screenshot-fifo player "$player" --mute --replay shot.script

# 3. outputs that are the run's own files
report player-record-over-replay player "$player" --mute --replay k.script --record k.script
intact k.script k.orig
report sim-trace-over-script sim "$sim" --script k.script --trace k.script
intact k.script k.orig
report sim-trace-over-config sim "$sim" --config game.json --script k.script --trace game.json
intact game.json game.orig
report player-record-and-trace-one-file player "$player" --mute --replay k.script --record F --trace F
[ -e F ] && echo "    F was left behind" || echo "    F not made"
ln -s k.script link.script
report sim-trace-over-script-by-link sim "$sim" --script k.script --trace link.script
intact k.script k.orig
cp -r "$pack" pack
cp pack/mainscreen_bg.png bg.orig
report sim-trace-over-an-asset sim "$sim" --assets pack --script k.script --trace pack/mainscreen_bg.png
intact pack/mainscreen_bg.png bg.orig

# 6. the player's replay: 29 million lines (249 MiB) read as they play
yes 'frames 0' | head -n 29000000 > long.script
printf 'wait 0.2\n' >> long.script
report player-replay-29M-lines player "$player" --mute --replay long.script
rm -f long.script

# 7. failures that went unnoticed
printf 'frames 1000000000\n' > long.script
report sim-trace-dev-full-1e9-frames sim "$sim" --script long.script --trace /dev/full
report player-frame-log-dev-full player "$player" --mute --replay k.script --frame-log /dev/full
report player-frame-log-missing-folder player "$player" --mute --replay k.script --frame-log no/such/frames.log
report sim-monkey-out-missing-folder sim "$sim" --monkey 1000000 --monkey-out no/such/r.script

# 10. names that are control characters and bytes that are no UTF-8
python3 - > game-esc.json << 'EOF'
import json
c = json.load(open("game.json"))
c["admob"]["bannerUnit"] = "\u001b]2;pwned\u0007\u001b[2J"
c["admob"]["interstitialUnit"] = "inter\u0000stitial"
print(json.dumps(c))
EOF
/usr/bin/time -v -o tv.esc timeout 20 "$player" --mute --config game-esc.json --replay k.script > /dev/null 2> err.esc
row player-config-escape-and-nul player $? tv.esc err.esc
grep -q $'\x1b' err.esc && echo "    an ESC reached standard error" || echo "    no ESC on standard error"
grep -a -o 'unit=inter[^ ]*' err.esc | sed 's/^/    /'
mkdir -p badname && for a in pack/*; do ln -sf "$PWD/$a" badname/; done && rm badname/Back_Stars.plist
sed -E '/<key>textureFileName<\/key>/{n;s#<string>[^<]*</string>#<string>\xff\xfe\x1b]2;pwned\x07.png</string>#}' \
  pack/Back_Stars.plist > badname/Back_Stars.plist
printf 'wait 2\nscreenshot shot.png\ntap 382.0029 209.4969\nwait 1\n' > name.script
/usr/bin/time -v -o tv.name timeout 20 "$sim" --assets badname --script name.script --trace name.jsonl 2> err.name
row sim-particle-name-not-utf8 sim $? tv.name err.name
python3 -c '
import json, sys
bad = 0
for n, line in enumerate(open("name.jsonl", "rb"), 1):
    try:
        json.loads(line.decode("utf-8"))
    except Exception:
        bad += 1
print("    %d trace lines that are not UTF-8 JSON" % bad)'

# 11. signals: a hang-up, a pipe whose reader leaves, a screenshot FIFO whose reader leaves
"$player" --mute --record rec.script 2> /dev/null &
pid=$!
sleep 2
kill -HUP "$pid"
wait "$pid"
echo "player-sighup: exit $?, last line of the recording: $(tail -n 1 rec.script)"
printf 'wait 3\n' > three.script
/usr/bin/time -v -o tv.pipe timeout 20 "$player" --mute --replay three.script --record rec2.script \
  --trace /dev/stdout 2> err.pipe | head -c 100 > /dev/null
row player-trace-pipe-closed player "${PIPESTATUS[0]}" tv.pipe err.pipe
echo "    recording ends with: $(tail -n 1 rec2.script)"
/usr/bin/time -v -o tv.spipe timeout 20 "$sim" --script long.script 2> err.spipe | head -c 100 > /dev/null
row sim-trace-pipe-closed sim "${PIPESTATUS[0]}" tv.spipe err.spipe
(head -c 10 f > /dev/null) &
sleep 0.3
printf 'wait 0.5\nscreenshot f\nwait 1\n' > shot.script
report sim-screenshot-fifo-reader-leaves sim "$sim" --script shot.script
wait

# 8. a window unmapped and mapped again, then clicked (needs Xvfb and xdotool; an Xvfb of its own, on
# display :$BELLADORA_XVFB_DISPLAY or a free one): no input between background and foreground, and the
# clicks after it reach a game that is back.
if command -v Xvfb > /dev/null && command -v xdotool > /dev/null; then
  if [ -n "${BELLADORA_XVFB_DISPLAY:-}" ]; then
    Xvfb ":$BELLADORA_XVFB_DISPLAY" -noreset -nolisten tcp -screen 0 1280x1024x24 > /dev/null 2>&1 &
    xvfb=$!
    echo "$BELLADORA_XVFB_DISPLAY" > display
  else
    Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 3> display > /dev/null 2>&1 &
    xvfb=$!
  fi
  sleep 1
  (
    export DISPLAY=":$(cat display)"
    unset SDL_VIDEODRIVER
    "$player" --mute --trace bg.jsonl 2> /dev/null &
    pid=$!
    sleep 3
    w=$(xdotool search --name Belladora | head -n 1)
    xdotool windowunmap "$w"
    sleep 0.5
    xdotool windowmap "$w"
    sleep 0.3
    xdotool mousemove --window "$w" 288 560 click 1
    sleep 0.5
    kill -TERM "$pid"
    wait "$pid"
    echo "player-unmap-map-click: exit $?, inputs: $(grep -o '"type":"[a-z]*"' bg.jsonl | cut -d'"' -f4 | tr '\n' ' ')"
  )
  kill "$xvfb"
  wait "$xvfb" 2> /dev/null
fi
