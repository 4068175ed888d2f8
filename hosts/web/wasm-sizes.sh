#!/usr/bin/env bash
# Builds the game for the browser at each optimisation level, with and without C++ exception catching,
# and prints each wasm's size as built, gzip -9 and brotli -q 11 (what serve.sh sends), and the js's.
#   hosts/web/wasm-sizes.sh [LEVEL...]   (default: -O3 -O2 -Os -Oz; build folders build/web-size-*)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"
levels=("$@")
[ ${#levels[@]} -gt 0 ] || levels=(-O3 -O2 -Os -Oz)
export NODE_PATH=/usr/share/nodejs EM_CACHE="$root/build/wasm/emcache" EM_FROZEN_CACHE=
printf '%-4s %-10s %9s %9s %9s %9s\n' level exceptions wasm gzip brotli js-brotli
for level in "${levels[@]}"; do
  for exc in OFF ON; do
    dir="build/web-size${level}-$exc"
    cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
      -DCMAKE_BUILD_TYPE=Release -DBELLADORA_WASM_DIR="$root/build/wasm" -DBELLADORA_SITE_DIR="$root/$dir/site" \
      "-DBELLADORA_WEB_OPT=$level" "-DBELLADORA_WEB_EXCEPTIONS=$exc" > /dev/null
    cmake --build "$dir" -j 6 --target belladora-web > /dev/null
    w="$dir/site/belladora.wasm" j="$dir/site/belladora.js"
    printf '%-4s %-10s %9d %9d %9d %9d\n' "$level" "$exc" "$(stat -c%s "$w")" "$(gzip -9c "$w" | wc -c)" \
      "$(brotli -q 11 -c "$w" | wc -c)" "$(brotli -q 11 -c "$j" | wc -c)"
  done
done
