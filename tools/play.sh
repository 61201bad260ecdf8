#!/usr/bin/env bash
# Installs, builds and runs the game: the window when a display is there, else the headless demo.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target stuntway
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/stuntway "$@"
else
  exec build/stuntway --headless --demo --timeline "$@"
fi
