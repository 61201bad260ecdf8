#!/usr/bin/env bash
# Builds the libFuzzer targets (tests/fuzz/) with clang in build-fuzz/ and runs each one for
# SECONDS (default 60) on its seeds in tests/fuzz/corpus/<target>/. What a run finds goes to
# build-fuzz/artifacts/; the inputs it learnt stay in build-fuzz/corpus/ for the next run.
#   tools/fuzz.sh          # a minute each, as CI does
#   tools/fuzz.sh 600      # longer, by hand
#   tools/fuzz.sh 60 level # one target
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
only="${2:-}"
build=build-fuzz
cxx="${FUZZ_CXX:-clang++-14}"
cc="${FUZZ_CC:-clang-14}"
command -v "$cxx" >/dev/null || { echo "fuzz: $cxx not found (tools/setup.sh installs it)" >&2; exit 1; }

start=$(date +%s)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_C_COMPILER="$cc" -DSTUNTWAY_FUZZ=ON -DSTUNTWAY_WINDOW=OFF -DSTUNTWAY_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz -j"$(nproc)"
echo "fuzz: built in $(( $(date +%s) - start )) s"

mkdir -p "$build/artifacts"
failed=()
for seeds in tests/fuzz/corpus/*/; do
  name="$(basename "$seeds")"
  [ -z "$only" ] || [ "$only" = "$name" ] || continue
  bin="$build/fuzz/fuzz_$name"
  [ -x "$bin" ] || { echo "fuzz: no target for corpus $name" >&2; failed+=("$name"); continue; }
  work="$build/corpus/$name"
  mkdir -p "$work"
  echo "== fuzz $name for ${seconds} s"
  # New inputs go to the work folder; the seeds are only read.
  if ! "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$name-" "$work" "$seeds" 2>"$build/fuzz-$name.log"; then
    tail -n 60 "$build/fuzz-$name.log" >&2
    failed+=("$name")
  else
    grep -E "^(stat::number_of_executed_units|stat::new_units_added)" "$build/fuzz-$name.log" || true
  fi
done
if ((${#failed[@]})); then
  echo "fuzz: FAILED: ${failed[*]} (inputs in $build/artifacts/)" >&2
  exit 1
fi
echo "fuzz: every target ran ${seconds} s without a finding"
