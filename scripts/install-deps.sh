#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing need, when any is missing.
# Runs apt-get directly as root and through sudo otherwise. Usage: scripts/install-deps.sh [lint]
# ("lint" adds clang-tidy and clang-format, which scripts/tidy.sh and scripts/check-format.sh run).
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libepoxy-dev
  libbullet-dev libglm-dev nlohmann-json3-dev libsqlite3-dev libstb-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-dejavu-core
  libegl-mesa0 libgl1-mesa-dri  # Mesa's EGL and software rasteriser: offscreen pictures without a GPU
)
if [ "${1:-}" = lint ]; then
  packages+=(clang-tidy clang-format)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
