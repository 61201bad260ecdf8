#!/usr/bin/env bash
# Installs, builds and runs every test: a release build and an ASan+UBSan build.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/check_includes.py  # the layers of src/, before anything is built
jobs="$(nproc)"
for preset in release asan; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
  ctest --preset "$preset" -j"$jobs"
done
# libFuzzer targets need clang; a minute each on top of the two builds above.
if command -v clang++-14 >/dev/null; then tools/fuzz.sh 60; fi
