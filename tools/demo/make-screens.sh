#!/bin/sh
# Regenerates docs/screens/: builds the simulator and the placeholder pack, then plays the demo script.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build/release"
cd "$root"
cmake --preset release >/dev/null
cmake --build --preset release --target belladora-sim assets -j 8
mkdir -p "$root/docs/screens"
cd "$root"
"$build/belladora-sim" --script tools/demo/demo.script --trace /dev/null
echo "pictures written to $root/docs/screens:"
ls "$root/docs/screens"
