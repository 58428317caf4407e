#!/usr/bin/env bash
# Runs every benchmark built under build/bin/bench_* and prints its figures.
set -uo pipefail
build=${1:-build}
status=0
for b in "$build"/bin/bench_*; do
  [[ -x "$b" ]] || continue
  echo "== $(basename "$b")"
  "$b" || status=1
done
exit $status
