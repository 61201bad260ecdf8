#!/usr/bin/env bash
# Installs every Debian package the game, its tests and its benchmarks need.
# Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail
packages=(cmake g++ make pkg-config git
  libbullet-dev libsqlite3-dev libglm-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsdl2-dev libsdl2-mixer-dev libimgui-dev libtinygltf-dev
  xvfb xauth imagemagick clang-14 libclang-rt-14-dev
  desktop-file-utils appstream dpkg-dev python3)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi
