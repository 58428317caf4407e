#!/usr/bin/env bash
# Runs every benchmark built under BUILD/bin/bench_* and prints its figures, then ONE summary
# table of every headline figure beside its reference and its goal.
#
# A benchmark hands a headline figure to the table by printing a line of its own:
#   FIGURE <name> <value> <reference> <goal>
# four fields without spaces: a name (letters, digits, _ . / -), the value with its unit glued
# on ("1.42", "318x", "61fps", "140MiB"), what it is measured against ("bare_physics=21.2us",
# or "-"), and the goal ("<=1.5", ">=1000x", or "-" for a figure shown for information).
# Lines that do not fit are left out of the table, with a note.
set -uo pipefail
build=${1:-build}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
for b in "$build"/bin/bench_*; do
  [[ -x "$b" ]] || continue
  echo "== $(basename "$b")"
  "$b" 2>&1 | tee -a "$log"
  [[ ${PIPESTATUS[0]} -eq 0 ]] || status=1
done

echo
echo "== summary: every figure beside its reference and its goal"
awk '
  $1 == "FIGURE" {
    if (NF != 5) { bad++; next }
    n++; name[n] = $2; value[n] = $3; ref[n] = $4; goal[n] = $5
  }
  END {
    printf "  %-44s %-14s %-34s %s\n", "figure", "value", "reference", "goal"
    for (i = 1; i <= n; i++) printf "  %-44s %-14s %-34s %s\n", name[i], value[i], ref[i], goal[i]
    if (n == 0) print "  (no benchmark printed a FIGURE line)"
    if (bad) printf "  (%d FIGURE lines without exactly four fields were left out)\n", bad
  }' <(sed 's/\x1b\[[0-9;]*m//g' "$log")  # a colour code before a line would hide its figure
exit $status
