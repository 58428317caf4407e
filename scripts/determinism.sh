#!/usr/bin/env bash
# Same inputs, same game: plays scripted runs headless and keeps their reports, or compares
# two sets of kept reports with what changes from run to run (loopback ports, wall-clock
# timings in log lines) taken out.
#
#   scripts/determinism.sh record BUILD OUTDIR [SCRIPT ...]   play the scripts, keep OUTDIR/<name>.json
#   scripts/determinism.sh compare DIR_A DIR_B                 same reports in both? (exit 1 if not)
#
# Without scripts, record plays the bench game and every playthrough script. Use it around a
# change that must not move any outcome: record before, record after, compare.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

normalise() {
  python3 "$here/scripts/report_normalise.py" "$1"
}

case "${1:-}" in
  record)
    build=${2:?build directory}
    out=${3:?output directory}
    shift 3
    scripts=("$@")
    if [[ ${#scripts[@]} -eq 0 ]]; then
      scripts=("$here"/content/scripts/bench/time_attack_bot.json "$here"/content/scripts/playthrough/*.json)
    fi
    mkdir -p "$out"
    status=0
    for s in "${scripts[@]}"; do
      name=$(basename "$s" .json)
      data=$(mktemp -d)
      # Offline: the online layer answers on the network's time, the game's own play does not.
      "$build/bin/hoopvane" --headless --backend off --data-dir "$data" --script "$s" --report "$out/$name.json" \
        >/dev/null 2>"$out/$name.stderr"
      code=$?
      echo "$code" >"$out/$name.exit"
      echo "$name: exit $code"
      rm -rf "$data"
    done
    exit $status
    ;;
  compare)
    a=${2:?first directory}
    b=${3:?second directory}
    status=0
    for ra in "$a"/*.json; do
      name=$(basename "$ra")
      rb="$b/$name"
      if [[ ! -f "$rb" ]]; then
        echo "$name: only in $a"
        status=1
        continue
      fi
      if diff -q <(normalise "$ra") <(normalise "$rb") >/dev/null &&
        diff -q "${ra%.json}.exit" "${rb%.json}.exit" >/dev/null 2>&1; then
        echo "$name: same"
      else
        echo "$name: DIFFERENT"
        diff <(normalise "$ra") <(normalise "$rb") | head -20
        status=1
      fi
    done
    exit $status
    ;;
  *)
    sed -n '2,10p' "$0"
    exit 2
    ;;
esac
