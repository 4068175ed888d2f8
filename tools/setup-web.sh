#!/usr/bin/env bash
# Browser build set-up: emscripten and the three browser engines the tests run in from Debian (Chromium;
# WebKitGTK's MiniBrowser and WebKitWebDriver; Firefox ESR; with Xvfb and pulseaudio to run the last two
# as windows with sound), the browser tests' npm packages (pinned by
# tests/web/package-lock.json), and the wasm builds of SDL2, SDL2_image (stb PNG), SDL2_mixer (dr_mp3),
# pugixml and zlib made once from Debian's source packages into a cache outside the clone.
# build/wasm links to the cache folder; its path is the only line on standard output.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
packages=(emscripten chromium ninja-build nodejs npm dpkg-dev brotli librsvg2-bin
          webkit2gtk-driver libwebkit2gtk-4.1-0 firefox-esr xvfb pulseaudio)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# nodejs from another archive may already provide npm
if command -v npm > /dev/null; then
  keep=(); for p in "${missing[@]}"; do [ "$p" = npm ] || keep+=("$p"); done; missing=("${keep[@]}")
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  $sudo apt-get update -qq >&2
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >&2
fi

(cd "$root/tests/web" && { [ -d node_modules/puppeteer-core ] && npm ls --silent > /dev/null 2>&1 ||
  npm ci --no-audit --no-fund --loglevel=error >&2; })

# The cache key: the emscripten release and the Debian versions of the libraries built.
# Each library is built from the source of the Debian package installed for the desktop build.
srcversion() { dpkg-query -W -f='${source:Version}' "$1"; }
version() { srcversion "$1" | sed 's/^[0-9]*://; s/[+~].*//'; }
key="em$(version emscripten)-sdl$(version libsdl2-dev)-img$(version libsdl2-image-dev)"
key="$key-mix$(version libsdl2-mixer-dev)-pugi$(version libpugixml-dev)-z$(version zlib1g-dev)"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/belladora/wasm-$key"
# The web preset finds the libraries and emscripten's cache through build/wasm.
link() { mkdir -p "$root/build"; ln -sfn "$cache" "$root/build/wasm"; echo "$cache"; }
if [ -f "$cache/done" ]; then link; exit 0; fi

echo "Building the wasm libraries into $cache (once; SDL2's configure takes a few minutes)" >&2
work="$cache.tmp.$$"
rm -rf "$work"; mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
cp -a /usr/share/emscripten/cache "$work/emcache"
export NODE_PATH=/usr/share/nodejs EM_CACHE="$work/emcache" EM_FROZEN_CACHE=

# A private apt directory with deb-src entries for the machine's own Debian archives: the machine's
# apt configuration stays as it is.
apt="$work/apt"; mkdir -p "$apt/parts" "$apt/lists/partial" "$apt/cache/archives/partial"
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  grep -qi debian "$f" || continue
  sed -E 's/^Types:.*/Types: deb deb-src/' "$f" > "$apt/parts/$(basename "$f")"
done
if [ -f /etc/apt/sources.list ]; then
  sed -n -E 's/^deb (.*)$/deb \1\ndeb-src \1/p' /etc/apt/sources.list | grep -i debian \
    > "$apt/parts/machine.list" || true
fi
aptopts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt/parts"
         -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o Debug::NoLocking=1 -o APT::Sandbox::User=root)
apt-get "${aptopts[@]}" update -qq >&2
src="$work/src"; mkdir -p "$src"
for dev in libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev zlib1g-dev libpugixml-dev; do
  name="$(dpkg-query -W -f='${source:Package}' "$dev")"
  # the installed version first; the archive's newest when that one is gone from it
  (cd "$src" && { apt-get "${aptopts[@]}" source -qq "$name=$(srcversion "$dev")" >&2 ||
                  apt-get "${aptopts[@]}" source -qq "$name" >&2; })
done
dir() { find "$src" -maxdepth 1 -mindepth 1 -type d -name "$1" | head -n 1; }

pfx="$work/prefix"
common=(-G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_INSTALL_PREFIX=$pfx" "-DCMAKE_PREFIX_PATH=$pfx"
        "-DCMAKE_FIND_ROOT_PATH=$pfx" -DBUILD_SHARED_LIBS=OFF)
build() { # name source-dir cmake-args...
  local name="$1" s="$2"; shift 2
  echo "  $name" >&2
  emcmake cmake -S "$s" -B "$work/b-$name" "${common[@]}" "$@" > "$work/$name.log" 2>&1 &&
    cmake --build "$work/b-$name" >> "$work/$name.log" 2>&1 &&
    cmake --install "$work/b-$name" >> "$work/$name.log" 2>&1 ||
    { tail -n 40 "$work/$name.log" >&2; exit 1; }
}

# zlib and pugixml do not depend on SDL: build them while SDL2 configures
(
  cd "$(dir 'zlib-*')"
  { emconfigure ./configure --static "--prefix=$pfx" && emmake make -j 4 libz.a && emmake make install; } \
    > "$work/zlib.log" 2>&1 || { tail -n 40 "$work/zlib.log" >&2; exit 1; }
) &
zlib=$!
build pugixml "$(dir 'pugixml-*')" -DPUGIXML_BUILD_TESTS=OFF &
pugi=$!
build sdl2 "$(dir 'libsdl2-[0-9]*')" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
off=()
for f in AVIF BMP GIF JPG JXL LBM PCX PNM QOI SVG TGA TIF WEBP XCF XPM XV; do off+=("-DSDL2IMAGE_$f=OFF"); done
build image "$(dir 'libsdl2-image-*')" "-DSDL2_DIR=$pfx/lib/cmake/SDL2" -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON \
  "${off[@]}" &
img=$!
build mixer "$(dir 'libsdl2-mixer-*')" "-DSDL2_DIR=$pfx/lib/cmake/SDL2" -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF \
  -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB \
  -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_WAVE=ON
wait "$img" && wait "$zlib" && wait "$pugi"

for lib in libSDL2.a libSDL2_image.a libSDL2_mixer.a libpugixml.a libz.a; do
  [ -f "$pfx/lib/$lib" ] || { echo "wasm build: $lib missing" >&2; exit 1; }
done
rm -rf "$work/apt" "$work/src" "$work"/b-* "$work"/*.log
date -u +%FT%TZ > "$work/done"
rm -rf "$cache"; mv "$work" "$cache"
trap - EXIT
link
