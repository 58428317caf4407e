#!/usr/bin/env bash
# Builds the game if it is out of date (printing only the lines of what is actually being built;
# the tests and tools wait for make build) and starts it. Without a display it says so and shows the headless and offscreen commands.
set -euo pipefail
build=${1:-build}; shift || true
bin="$build/bin/hoopvane"
jobs=${JOBS:-$(nproc)}

log=$(mktemp "${TMPDIR:-/tmp}/hoopvane-build.XXXXXX")
trap 'rm -f "$log"' EXIT
# Progress lines of real work ("[ 42%] Building CXX object ...", "Linking ...") pass; the make
# bookkeeping ("Entering directory", "Built target", dependency scans) stays in the log.
set +e
cmake --build "$build" --target hoopvane -j "$jobs" 2>&1 | tee "$log" |
  grep --line-buffered -E '^\[ *[0-9]+%\] (Building|Linking|Generating)|error|warning'
codes=("${PIPESTATUS[@]}")
set -e
status=${codes[0]}
if ((status != 0)); then
  echo "play: the build failed (exit $status); the end of its output:" >&2
  tail -n 40 "$log" >&2
  exit "$status"
fi

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display found: run the game headless or offscreen instead:"
  echo "  $bin --headless --data-dir /tmp/hv --script content/scripts/demo.json --report /tmp/hv/report.json"
  echo "  SDL_VIDEODRIVER=offscreen $bin --offscreen --data-dir /tmp/hv --script content/scripts/demo.json --report /tmp/hv/report.json --screenshot 12:/tmp/hv/shot.png"
  exit 0
fi
exec "$bin" "$@"
