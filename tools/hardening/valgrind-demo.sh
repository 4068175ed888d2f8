#!/bin/sh
# Plays the demo playthrough in the simulator under valgrind's memcheck; exits 1 on any memory error or definite leak.
#
#   tools/hardening/valgrind-demo.sh [BUILD_DIR]     (default: build/dev, the dev preset's folder)
#
# The demo goes home -> stage selection -> spa -> makeup -> dress-up -> final; back keys then walk the way
# back to the home screen, so every screen is also destroyed under the tool. Its screenshots go to a
# temporary folder, not to docs/screens.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-"$root/build/dev"}
script="$root/tools/demo/demo.script"
[ -f "$script" ] || script="$root/tools/hardening/playthrough.script"

command -v valgrind >/dev/null || { echo "valgrind-demo: valgrind is not installed (apt-get install valgrind)" >&2; exit 2; }
if [ ! -x "$build/belladora-sim" ] || [ ! -d "$build/assets" ]; then
    [ -f "$build/CMakeCache.txt" ] || cmake --preset dev >/dev/null
    cmake --build "$build" --target belladora-sim assets -j 8
fi

out=$(mktemp -d "${TMPDIR:-/tmp}/belladora-valgrind.XXXXXX")
trap 'rm -rf "$out"' EXIT
{
    sed "s|^screenshot docs/screens/|screenshot $out/|" "$script"
    printf '\n# the way back: final -> dress-up -> stage selection -> home\nkey back\nwait 1\nkey back\nwait 1\nkey back\nwait 2\ndump\n'
} > "$out/play.script"

status=0
SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \
valgrind --tool=memcheck --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite \
    --show-leak-kinds=definite --track-origins=yes --num-callers=30 --log-file="$out/valgrind.log" \
    "$build/belladora-sim" --script "$out/play.script" --trace "$out/trace.jsonl" || status=$?

screens=$(grep -o '"kind":"running","class":"[A-Za-z_]*"' "$out/trace.jsonl" | sed 's/.*"class":"//; s/"$//' | tr '\n' ' ')
echo "screens run: $screens"
grep -E "ERROR SUMMARY|definitely lost|indirectly lost|possibly lost|still reachable" "$out/valgrind.log" || true
if [ "$status" -ne 0 ]; then
    echo "valgrind-demo: memcheck reported errors (exit $status); full log:" >&2
    cat "$out/valgrind.log" >&2
fi
exit "$status"
