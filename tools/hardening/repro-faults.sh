#!/bin/sh
# Reproduces, one by one, the faults the fault tests found with damaged assets and outputs.
#
#   tools/hardening/repro-faults.sh BUILD_DIR [NAME...]
#
# NAMES: particle-log-repeats, particle-count, particle-image-bomb, png-huge-header, screenshot-full-disk.
# Without names every one runs. Each prints what happens; the fault tests (tests_faults, with
# BELLADORA_KNOWN_FAULTS=1) check the same cases.
set -u
build=${1:?usage: repro-faults.sh BUILD_DIR [NAME...]}
shift
sim="$build/belladora-sim"
pack="$build/assets"
[ -x "$sim" ] || { echo "build belladora-sim in $build first" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/belladora-repro.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Home, then the stage selection; the screenshot turns the particle emitters on, as in the player.
home_to_level="wait 2
screenshot $work/home.png
tap 382.0029 209.4969
wait 3.2
tap 190 680
wait 1.5
"

copy_pack() { rm -rf "$work/pack"; cp -r "$pack" "$work/pack"; }

particle_log_repeats() {
    echo "== a missing property list is logged on every creation, not once"
    printf '%s' "$home_to_level" | "$sim" --assets /nonexistent --trace "$work/t.jsonl"
    for f in Back_Stars.plist water_Shower.plist mainscreen_bg.png; do
        echo "$f: $(grep "\"error\"" "$work/t.jsonl" | grep -c "$f") error lines (expected 1)"
    done
}

particle_count() {
    echo "== maxParticles 2000000000 in Back_Stars.plist (address space limited to 3 GB)"
    copy_pack
    sed -i 's|<integer>60</integer>|<integer>2000000000</integer>|' "$work/pack/Back_Stars.plist"
    (ulimit -v 3145728; printf '%s' "$home_to_level" | "$sim" --assets "$work/pack" --trace /dev/null)
    echo "exit status $? (expected 0)"
}

particle_image_bomb() {
    echo "== Back_Stars.plist embedding a gzip image that inflates to 4 GiB (address space limited to 3 GB)"
    copy_pack
    python3 - "$work/pack/Back_Stars.plist" <<'PY'
import base64, re, sys, zlib
c = zlib.compressobj(1, zlib.DEFLATED, 31)
zeros = b"\0" * (1 << 24)
packed = b"".join(c.compress(zeros) for _ in range(256)) + c.flush()
path = sys.argv[1]
text = open(path).read()
text = re.sub(r"<key>textureFileName</key>\s*<string>[^<]*</string>",
              "<key>textureImageData</key><string>" + base64.b64encode(packed).decode() + "</string>", text)
open(path, "w").write(text)
PY
    (ulimit -v 3145728; printf '%s' "$home_to_level" | "$sim" --assets "$work/pack" --trace /dev/null)
    echo "exit status $? (expected 0)"
}

png_huge_header() {
    echo "== mainscreen_play_btn.png: a 10 kB PNG whose header claims 20000 x 20000 pixels"
    copy_pack
    python3 - "$work/pack/mainscreen_play_btn.png" <<'PY'
import struct, sys, zlib
def chunk(t, d): return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
w = h = 20000
data = zlib.compress(b"\0" * (w * 4 + 1) * 2)
open(sys.argv[1], "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
                              + chunk(b"IDAT", data) + chunk(b"IEND", b""))
PY
    echo "wait 1" | /usr/bin/time -f "peak resident size %M kB (expected a few tens of MB)" \
        "$sim" --assets "$work/pack" --trace /dev/null
}

screenshot_full_disk() {
    echo "== screenshot /dev/full"
    printf 'wait 1\nscreenshot /dev/full\n' | "$sim" --trace /dev/null
    echo "exit status $? (expected 1, with a message)"
}

names=${*:-"particle-log-repeats particle-count particle-image-bomb png-huge-header screenshot-full-disk"}
for n in $names; do
    case "$n" in
        particle-log-repeats) particle_log_repeats ;;
        particle-count) particle_count ;;
        particle-image-bomb) particle_image_bomb ;;
        png-huge-header) png_huge_header ;;
        screenshot-full-disk) screenshot_full_disk ;;
        *) echo "unknown case $n" >&2; exit 2 ;;
    esac
done
