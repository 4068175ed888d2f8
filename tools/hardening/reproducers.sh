#!/usr/bin/env bash
# Hostile files and scripts, one per line: the exit status, the game's message, the time and the peak
# memory of each (from /usr/bin/time -v). Usage: tools/hardening/reproducers.sh [BUILD_DIR] (default
# build/dev; the build's belladora-sim, belladora and assets are used).
set -uo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build/dev}"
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

# A copy of the pack (hard links to its files, or copies) in $work/NAME/pack with FILE taken out, for the
# caller to replace. Not symbolic links: a link leading out of the asset folder is refused like "..".
packWithout() {
  local dir="$work/$1/pack"
  mkdir -p "$dir"
  for f in "$pack"/*; do
    [ "$(basename "$f")" = "$2" ] || ln "$(realpath "$f")" "$dir/" 2> /dev/null || cp "$f" "$dir/"
  done
  echo "$dir"
}

# The shipped Back_Stars.plist with a key's value element replaced.
starsWith() {
  sed -E "/<key>$1<\/key>/{n;s#<[a-z]+>[^<]*</[a-z]+>#$2#}" "$pack/Back_Stars.plist"
}

homeScript() { printf 'wait 2\nscreenshot %s/home.png\ntap 382.0029 209.4969\nwait 3.2\ndump\n' "$1"; }

printf '%-34s %-7s %5s %9s  %s\n' "case" "host" "exit" "peak" "time, message"
# Runs a host under time -v; the message is the first error line it logged or printed.
report() {
  local name="$1" host="$2"
  shift 2
  local out="$work/out.$RANDOM" err="$work/err.$RANDOM" tv="$work/tv.$RANDOM"
  /usr/bin/time -v -o "$tv" "$@" > "$out" 2> "$err"
  local status=$?
  local peak secs message
  peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$tv")
  secs=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$tv")
  message=$(grep '"priority":"error"' "$out" | head -n 1 | grep -o '"text":"\([^"\\]\|\\.\)*"' |
    sed 's/^"text":"//; s/"$//; s/\\"/"/g')
  [ -n "$message" ] || message=$(grep -E '^E/|^belladora(-sim)?: (script|cannot|--|out of)' "$err" | head -n 1 | cut -c1-160)
  printf '%-34s %-7s %5s %6s MB  %s, %s\n' "$name" "$host" "$status" "$((peak / 1024))" "$secs" "${message:-(nothing)}"
}

sim_assets() {  # NAME PACK
  local dir="$work/$1"
  homeScript "$dir" > "$dir/play.script"
  report "$1" sim "$sim" --assets "$2" --script "$dir/play.script"
}
player_assets() {  # NAME PACK
  printf 'wait 2\n' > "$work/$1/replay.script"
  report "$1" player "$player" --assets "$2" --replay "$work/$1/replay.script"
}

# 1. property lists: a device, a FIFO
p=$(packWithout plist-dev-zero Back_Stars.plist); ln -s /dev/zero "$p/Back_Stars.plist"
sim_assets plist-dev-zero "$p"; player_assets plist-dev-zero "$p"
p=$(packWithout plist-fifo Back_Stars.plist); mkfifo "$p/Back_Stars.plist"
sim_assets plist-fifo "$p"; player_assets plist-fifo "$p"

# 2. a particle image outside the asset folder
p=$(packWithout texture-outside Back_Stars.plist)
mkdir -p "$work/texture-outside/outside" && cp "$pack/back.png" "$work/texture-outside/outside/secret.png"
starsWith textureFileName '<string>../outside/secret.png</string>' > "$p/Back_Stars.plist"
sim_assets texture-outside "$p"; player_assets texture-outside "$p"

# 3. images that are not PNG, and one embedded in a property list
svg='<svg xmlns="http://www.w3.org/2000/svg" width="16000" height="16000"><rect width="100%" height="100%"/></svg>'
p=$(packWithout svg-as-png mainscreen_play_btn.png); printf '%s' "$svg" > "$p/mainscreen_play_btn.png"
sim_assets svg-as-png "$p"; player_assets svg-as-png "$p"
p=$(packWithout svg-embedded Back_Stars.plist)
starsWith textureFileName '<string></string>' |
  sed "s#^</dict>#<key>textureImageData</key><string>$(printf '%s' "$svg" | gzip -c | base64 -w0)</string>\n</dict>#" \
  > "$p/Back_Stars.plist"
sim_assets svg-embedded "$p"; player_assets svg-embedded "$p"
p=$(packWithout bmp-20000 mainscreen_play_btn.png)
{ printf 'BM\x46\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00\x20\x4e\x00\x00\x20\x4e\x00\x00\x01\x00\x18\x00'
  head -c 42 /dev/zero; } > "$p/mainscreen_play_btn.png"
sim_assets bmp-20000 "$p"; player_assets bmp-20000 "$p"
p=$(packWithout pnm-20000 mainscreen_play_btn.png)
{ printf 'P6\n20000 20000\n255\n'; head -c 3000 /dev/zero; } > "$p/mainscreen_play_btn.png"
sim_assets pnm-20000 "$p"; player_assets pnm-20000 "$p"

# 5. scripts within the 256 MiB bound: twenty million commands, one 100 MB word
mkdir -p "$work/scripts"
yes 'frames 0' | head -n 20000000 > "$work/scripts/frames.script"
report twenty-million-frames-0 sim "$sim" --script "$work/scripts/frames.script"
# An address-space limit and AddressSanitizer's shadow memory do not go together.
if ! ldd "$sim" | grep -q libasan; then
  report twenty-million-under-1GB sim bash -c "ulimit -v 1048576 && exec $sim --script $work/scripts/frames.script"
fi
{ printf 'frames '; head -c 100000000 /dev/zero | tr '\0' 7; printf 'x\n'; } > "$work/scripts/word.script"
report one-100MB-word sim "$sim" --script "$work/scripts/word.script"
rm -f "$work/scripts/"*.script

# 6. non-finite and huge numbers for the emitter type and the blend functions
p=$(packWithout plist-non-finite Back_Stars.plist)
starsWith emitterType '<real>inf</real>' | sed -E '/<key>blendFuncSource<\/key>/{n;s#<[a-z]+>[^<]*</[a-z]+>#<real>nan</real>#}' |
  sed -E '/<key>blendFuncDestination<\/key>/{n;s#<[a-z]+>[^<]*</[a-z]+>#<real>1e39</real>#}' > "$p/Back_Stars.plist"
sim_assets plist-non-finite "$p"; player_assets plist-non-finite "$p"

# 8. absurd values: a tap at the float range, a window 16384 pixels square
mkdir -p "$work/absurd"
printf 'wait 1\ntap 3.4e38 -3.4e38\ndump\n' > "$work/absurd/tap.script"
report tap-3.4e38 sim "$sim" --script "$work/absurd/tap.script"
report window-16384 player "$player" --window 16384x16384 --replay "$work/absurd/tap.script"

# --- third round, what the game reads: opened once beneath the asset folder, decoded sizes bounded,
# particles bounded in count and in the area they draw, messages with their cause

# 9. a folder of the pack that is a link out of it, and a particle image named through it
p=$(packWithout linked-folder Back_Stars.plist)
mkdir -p "$work/linked-folder/outside" && cp "$pack/back.png" "$work/linked-folder/outside/secret.png"
ln -s "$work/linked-folder/outside" "$p/up"
starsWith textureFileName '<string>up/secret.png</string>' > "$p/Back_Stars.plist"
sim_assets linked-folder "$p"; player_assets linked-folder "$p"

# 10. effects that are small files and decode to hours of sound, played by the spa section's tap
wav8() {  # RATE DATA_BYTES [CLAIMED]: unsigned 8-bit mono PCM of silence
  local rate=$1 bytes=$2 claimed=${3:-$2}
  le32() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))\\x$(printf %02x $(($1 >> 16 & 255)))\\x$(printf %02x $(($1 >> 24 & 255)))"; }
  { printf 'RIFF'; le32 $((36 + bytes)); printf 'WAVEfmt '; le32 16; printf '\x01\x00\x01\x00'; le32 "$rate"
    le32 "$rate"; printf '\x01\x00\x08\x00data'; le32 "$claimed"; head -c "$bytes" /dev/zero | tr '\0' '\200'; }
}
spaScript() { printf 'wait 2\ntap 382.0029 209.4969\nwait 3.2\ntap 190 680\nwait 1\n'; }
for c in "wav-1hz 1 100000" "wav-claims-2gib 44100 1000 2147483648" "wav-100hz-2mb 100 2000000"; do
  set -- $c
  p=$(packWithout "$1" Button.mp3); wav8 "$2" "$3" "${4:-$3}" > "$p/Button.mp3"
  spaScript > "$work/$1/play.script"
  report "$1" sim "$sim" --assets "$p" --script "$work/$1/play.script"
  report "$1" player "$player" --assets "$p" --replay "$work/$1/play.script"
done

# 11. every image 2048 x 4096 (8 megapixels, a few kilobytes each): the demo in the simulator, and home,
# the stage selection and the spa in the player
mkdir -p "$work/8mp"
sed -E $'s/^([^#][^\t]*)\timage\t[0-9]+\t[0-9]+\t/\\1\timage\t2048\t4096\t/' assets/manifest > "$work/8mp/manifest"
"$build/belladora-assetgen" --manifest "$work/8mp/manifest" "$work/8mp/pack" > /dev/null
sed 's#^screenshot docs/screens/#screenshot '"$work"'/8mp/#' tools/demo/demo.script > "$work/8mp/demo.script"
report 8mp-images-demo sim "$sim" --assets "$work/8mp/pack" --script "$work/8mp/demo.script" --trace -
spaScript > "$work/8mp/spa.script"
report 8mp-images-spa player "$player" --assets "$work/8mp/pack" --replay "$work/8mp/spa.script"
rm -rf "$work/8mp"

# 12. particles: endless floods of 10,000 started by 200 wardrobe taps, and 10,000 particles of size 1e6
plistWith() {  # FILE KEY VALUE...: the shipped list with each key's value element replaced
  local file="$1"; shift
  local text; text=$(cat "$pack/$file")
  while [ $# -gt 1 ]; do
    text=$(printf '%s\n' "$text" | sed -E "/<key>$1<\/key>/{n;s#<[a-z]+>[^<]*</[a-z]+>#<real>$2</real>#}"); shift 2
  done
  printf '%s\n' "$text"
}
p=$(packWithout wardrobe-floods star_blue.plist)
for f in star_blue.plist star_earring.plist Hair_partical.plist; do
  plistWith "$f" duration -1 maxParticles 10000 particleLifespan 1 particleLifespanVariance 5 > "$p/$f.new"
  rm -f "$p/$f"; mv "$p/$f.new" "$p/$f"
done
{ sed -n '/^# --- dress-up/q;/^screenshot/d;p' tools/demo/demo.script; echo 'wait 2'
  for i in $(seq 200); do printf 'tap 692 590\nframes 2\n'; done
  echo "screenshot $work/wardrobe-floods/shot.png"; } > "$work/wardrobe-floods/play.script"
report wardrobe-floods-200-taps sim "$sim" --assets "$p" --script "$work/wardrobe-floods/play.script" --trace -
p=$(packWithout giant-particles Back_Stars.plist)
plistWith Back_Stars.plist maxParticles 10000 startParticleSize 1000000 finishParticleSize 1000000 \
  > "$p/Back_Stars.plist"
sim_assets giant-particles "$p"; player_assets giant-particles "$p"

# 13. the cause in the message: an unreadable image (read by an unprivileged user, as the superuser reads
# anything), an embedded image past the inflate cap, a number too small for a double
p=$(packWithout unreadable mainscreen_play_btn.png); cp "$pack/mainscreen_play_btn.png" "$p/"
chmod 000 "$p/mainscreen_play_btn.png"; chmod 755 "$work" "$p"; chmod 777 "$work/unreadable"
homeScript "$work/unreadable" > "$work/unreadable/play.script"
as=(); [ "$(id -u)" = 0 ] && as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
report unreadable-image sim "${as[@]}" "$sim" --assets "$p" --script "$work/unreadable/play.script" --trace -
p=$(packWithout inflates-to-1gib Back_Stars.plist)
head -c 1073741824 /dev/zero | gzip -c | base64 -w0 > "$work/inflates-to-1gib/image.b64"
starsWith textureFileName '<string></string>' |
  awk -v data="$work/inflates-to-1gib/image.b64" '/^<\/dict>/ { printf "<key>textureImageData</key><string>"
    while ((getline line < data) > 0) printf "%s", line; print "</string>" } { print }' > "$p/Back_Stars.plist"
sim_assets inflates-to-1gib "$p"
printf 'wait 4.9e-324\ntap 1e-320 -2e-310\nwait 1\ndump\n' > "$work/absurd/denormal.script"
report denormals sim "$sim" --script "$work/absurd/denormal.script"
