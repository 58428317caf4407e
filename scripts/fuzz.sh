#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang in their own build folder and runs each for a while.
#   make fuzz                      every harness, FUZZ_SECONDS (default 60) each
#   make fuzz FUZZ_SECONDS=600 FUZZ_ONLY=fuzz_http
# New inputs go to build-fuzz/fuzz_work/<harness>; the checked-in seed folders are only read.
# Crashes are written as build-fuzz/fuzz_work/<harness>/crash-* and end the run with status 1.
set -uo pipefail
build=${1:-build-fuzz}
seconds=${FUZZ_SECONDS:-60}
only=${FUZZ_ONLY:-}
jobs=${JOBS:-$(nproc)}

# harness  seed folder (one line each; add yours here)
harnesses=(
  "fuzz_server tests/server/fuzz_corpus"
  "fuzz_http tests/server/fuzz_http_corpus"
)

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHV_FUZZ=ON >/dev/null || exit 1
status=0
for entry in "${harnesses[@]}"; do
  read -r name seeds <<<"$entry"
  [[ -n "$only" && "$only" != "$name" ]] && continue
  cmake --build "$build" --target "$name" -j "$jobs" >/dev/null || { echo "fuzz: $name did not build"; status=1; continue; }
  work="$build/fuzz_work/$name"
  mkdir -p "$work"
  echo "== $name for ${seconds}s (seeds: $seeds)"
  bin=$(realpath "$build/bin/$name") seeds=$(realpath "$seeds")
  (cd "$work" && "$bin" -max_total_time="$seconds" -print_final_stats=1 . "$seeds") \
    || { echo "fuzz: $name found a failing input (see $work)"; status=1; }
done
exit $status
