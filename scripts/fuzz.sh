#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang in a build tree of their own and runs each for a while.
#   scripts/fuzz.sh brief [TREE]             each game harness for a few seconds (the suite's fuzz_brief test)
#   scripts/fuzz.sh long  [TREE] [SECONDS]   every harness, game and server, for SECONDS each
#   make fuzz                                the long run in build-fuzz, FUZZ_SECONDS (default 60) each
#   make fuzz FUZZ_SECONDS=600 FUZZ_ONLY="fuzz_http script"
# The game's harnesses are listed by tests/fuzz (TREE/fuzz_harnesses.txt), the server's below.
# New inputs go to TREE/fuzz_work/<harness>; the checked-in seed folders are only read. Failing
# inputs are written to TREE/fuzz_work/<harness>/crash-* (or leak-, timeout-, oom-) and end the run
# with status 1.
set -uo pipefail

mode=brief
case "${1:-}" in
  brief | long) mode=$1; shift ;;
esac
src=$(cd "$(dirname "$0")/.." && pwd)
tree=$(realpath -m "${1:-$src/build-fuzz}")
if [ "$mode" = brief ]; then seconds=${2:-5}; else seconds=${2:-${FUZZ_SECONDS:-60}}; fi
only=${FUZZ_ONLY:-}
jobs=${JOBS:-$(nproc)}

# The server's harnesses (long runs only): name and seed folder.
server_harnesses=(
  "fuzz_server tests/server/fuzz_corpus"
  "fuzz_http tests/server/fuzz_http_corpus"
)

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ is not installed; scripts/install-deps.sh installs it (clang, libclang-rt-14-dev)" >&2
  exit 1
fi

# One run per tree at a time (a suite's brief run and a `make fuzz` would share objects).
mkdir -p "$tree"
exec 9>"$tree/.fuzz-lock"
flock 9

CC=clang CXX=clang++ cmake -S "$src" -B "$tree" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHV_FUZZ=ON \
  -DHV_BUILD_BENCH=OFF >/dev/null || exit 1
[ -f "$tree/fuzz_harnesses.txt" ] || { echo "fuzz: $tree/fuzz_harnesses.txt was not written" >&2; exit 1; }

# Every selected harness as "target seed-folder...".
selected=()
wanted() {  # FUZZ_ONLY names harnesses with or without their fuzz_ prefix
  [ -z "$only" ] && return 0
  [[ " $only " == *" $1 "* || " $only " == *" ${1#fuzz_} "* ]]
}
while read -r name seeds; do
  [ -n "$name" ] || continue
  wanted "fuzz_$name" && selected+=("fuzz_$name $seeds")
done <"$tree/fuzz_harnesses.txt"
if [ "$mode" = long ]; then
  targets=$(cmake --build "$tree" --target help 2>/dev/null)
  for entry in "${server_harnesses[@]}"; do
    read -r name seeds <<<"$entry"
    grep -q "\b$name\b" <<<"$targets" || continue
    wanted "$name" && selected+=("$name $src/$seeds")
  done
fi
[ ${#selected[@]} -gt 0 ] || { echo "fuzz: no harness selected" >&2; exit 2; }

status=0
for entry in "${selected[@]}"; do
  read -r name seeds <<<"$entry"
  if ! cmake --build "$tree" --target "$name" -j "$jobs" >"$tree/fuzz-build.log" 2>&1; then
    echo "fuzz: $name did not build" >&2
    tail -30 "$tree/fuzz-build.log" >&2
    status=1
    continue
  fi
  work="$tree/fuzz_work/$name"
  mkdir -p "$work"
  echo "== $name for ${seconds}s (seeds: $seeds)"
  # Leaks are not what these runs look for; every other fault (crash, sanitizer report, abort
  # from a harness check, a 10 s hang) fails the run.
  # shellcheck disable=SC2086
  if ! (cd "$work" && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$tree/bin/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 . $seeds \
    >"$tree/$name.log" 2>&1); then
    echo "fuzz: $name found a failing input (see $work and $tree/$name.log)" >&2
    tail -30 "$tree/$name.log" >&2
    status=1
  else
    grep -E '^Done' "$tree/$name.log"
  fi
done
exit $status
