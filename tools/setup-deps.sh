#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the player need (skipped when all are present);
# with --web also what the browser build needs (tools/setup-web.sh).
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
  libpugixml-dev nlohmann-json3-dev zlib1g-dev
  libcairo2-dev libmp3lame-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev clang-tidy clang-format
  xvfb
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

# --web: also emscripten, chromium, the browser tests' npm packages and the wasm libraries (cached).
if [ "${1:-}" = "--web" ]; then
  bash "$(dirname "$0")/setup-web.sh"
fi
