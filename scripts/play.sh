#!/usr/bin/env bash
# Starts the game. Without a display it says so and shows the headless and offscreen commands.
set -euo pipefail
build=${1:-build}; shift || true
bin="$build/bin/hoopvane"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display found: run the game headless or offscreen instead:"
  echo "  $bin --headless --data-dir /tmp/hv --script content/scripts/demo.json --report /tmp/hv/report.json"
  echo "  SDL_VIDEODRIVER=offscreen $bin --offscreen --data-dir /tmp/hv --script content/scripts/demo.json --report /tmp/hv/report.json --screenshot 3:/tmp/hv/shot.png"
  exit 0
fi
exec "$bin" "$@"
