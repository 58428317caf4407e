#!/usr/bin/env bash
# Regenerates the README screenshots in docs/screenshots/ with the game's own offscreen capture:
# the main menu, play with the trajectory dots, a score pop-up and game over (portrait 720x1280),
# with online play off; the shop's entry page, ball page and shooter page in portrait and in
# landscape; then each online panel over the menu in portrait (720x1280) and
# landscape (1280x720), signed in to the embedded backend, in docs/screenshots/online/; and the
# daily rewards and free coins in portrait and landscape (screenshots/rewards.json).
#
#   scripts/screenshots.sh [BUILD_DIR]      (default: build; run after building the game)
#
# The scripted play content/scripts/screenshots/readme.json marks each moment with a snapshot.
# A headless run of it (fast, same frames) tells at which run second each snapshot comes; an
# offscreen run then captures the frames at those seconds, in a fresh data directory each time
# so that the game starts as on a first launch. The PNGs are re-deflated losslessly to keep the
# repository small.
set -euo pipefail

build=${1:-build}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
[[ "$build" = /* ]] || build="$PWD/$build"
bin="$build/bin/hoopvane"
script="content/scripts/screenshots/readme.json"
out="$root/docs/screenshots"

if [[ ! -x "$bin" ]]; then
  echo "screenshots: no game binary at $bin (build first: make build, or cmake --build $build)" >&2
  exit 1
fi
if ! command -v python3 >/dev/null; then
  echo "screenshots: python3 is needed to read the run reports (apt-get install python3)" >&2
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/hoopvane-shots.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$root"

run() {  # run NAME ARGS...: one run of the game on $script in its own fresh data directory
  local name=$1
  shift
  mkdir -p "$work/$name"
  local status=0
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$bin" --data-dir "$work/$name" --script "$script" \
    --report "$work/$name/report.json" "$@" >"$work/$name/out.log" 2>&1 || status=$?
  if ((status != 0)); then
    echo "screenshots: the $name run failed (exit $status); the end of its output:" >&2
    tail -n 20 "$work/$name/out.log" >&2
    exit 1
  fi
}

# moments REPORT MOMENT...: checks that the run reached the script's end and that each MOMENT
# (name:manager:screen[:state], a snapshot of the script) shows its screen on that screen
# manager (and the game is in that state); prints "name seconds" per moment.
moments() {
  python3 - "$@" <<'EOF'
import json, sys
report = json.load(open(sys.argv[1]))
if report.get("exit") != "end":
    sys.exit(f"the run ended with {report.get('exit')!r}, not at the script's end")
snaps = report.get("snapshots", {})
for moment in sys.argv[2:]:
    name, manager, screen, *state = moment.split(":")
    if name not in snaps:
        sys.exit(f"no snapshot {name!r} in the report")
    shown = snaps[name]["screens"][manager]
    if screen not in shown:
        sys.exit(f"at {name!r} the {manager} screens are {shown}, not {screen}")
    if state and snaps[name]["state"] != state[0]:
        sys.exit(f"at {name!r} the game state is {snaps[name]['state']}, not {state[0]}")
    print(name, repr(snaps[name]["seconds"]))
EOF
}

# capture TAG DIR MOMENT... [-- ARGS...]: the frame of each moment of $script as DIR/NAME.png.
# A headless run (fast, same frames) tells at which run second each moment comes; an offscreen
# run then captures the first frame drawn after each (one millisecond on: frames are 16.7 ms
# apart) and must reach the moments at the same seconds. ARGS go to both runs.
capture() {
  local tag=$1 dir=$2
  shift 2
  local wanted=()
  while (($#)) && [[ "$1" != -- ]]; do
    wanted+=("$1")
    shift
  done
  (($#)) && shift
  echo "screenshots: $tag: finding the moments (headless run), then capturing them (offscreen run)"
  run "$tag-plan" --headless "$@"
  local plan taken name seconds
  plan=$(moments "$work/$tag-plan/report.json" "${wanted[@]}") ||
    { echo "screenshots: $script no longer reaches its moments" >&2; exit 1; }
  local args=()
  while read -r name seconds; do
    args+=(--screenshot "$(python3 -c "print(f'{$seconds + 0.001:.4f}')"):$dir/$name.png")
  done <<<"$plan"
  run "$tag-shots" --offscreen "$@" "${args[@]}"
  taken=$(moments "$work/$tag-shots/report.json" "${wanted[@]}") ||
    { echo "screenshots: the offscreen $tag run went differently" >&2; exit 1; }
  if [[ "$taken" != "$plan" ]]; then
    echo "screenshots: the offscreen $tag run reached its moments at other times than the headless one:" >&2
    diff <(echo "$plan") <(echo "$taken") >&2 || true
    exit 1
  fi
  for name in "${wanted[@]}"; do
    name=${name%%:*}
    if [[ ! -s "$dir/$name.png" ]]; then
      echo "screenshots: the frame for $name ($tag) was not captured" >&2
      exit 1
    fi
  done
}

# publish SRC FILE: SRC as docs/screenshots/FILE, the same pixels deflated at the highest level
# (the capture favours speed).
publish() {
  python3 - "$1" "$out/$2" <<'EOF'
import struct, sys, zlib
src = open(sys.argv[1], "rb").read()
if src[:8] != b"\x89PNG\r\n\x1a\n":
    sys.exit(f"{sys.argv[1]}: not a PNG")
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
kept, idat, i = [], b"", 8
while i < len(src):
    n, = struct.unpack(">I", src[i:i + 4])
    kind, data = src[i + 4:i + 8], src[i + 8:i + 8 + n]
    i += 12 + n
    if kind == b"IDAT":
        idat += data
    elif kind != b"IEND":
        kept.append(chunk(kind, data))
z = zlib.compressobj(9, zlib.DEFLATED, 15, 9)
packed = z.compress(zlib.decompress(idat)) + z.flush()
open(sys.argv[2], "wb").write(src[:8] + b"".join(kept) + chunk(b"IDAT", packed) + chunk(b"IEND", b""))
EOF
  local size
  size=$(stat -c %s "$out/$2")
  echo "screenshots: docs/screenshots/$2 ($((size / 1024)) KB)"
  if ((size > 700 * 1024)); then
    echo "screenshots: warning: docs/screenshots/$2 is over 700 KB" >&2
  fi
}

# sized SRC WIDTH HEIGHT: a copy of the script SRC in the work directory with its screen size
# set; prints the copy's path.
sized() {
  local copy
  copy="$work/$(basename "$1" .json)-${2}x$3.json"
  python3 - "$1" "$2" "$3" "$copy" <<'EOF'
import json, sys
doc = json.load(open(sys.argv[1]))
doc["screen"] = [int(sys.argv[2]), int(sys.argv[3])]
json.dump(doc, open(sys.argv[4], "w"))
EOF
  echo "$copy"
}

mkdir -p "$out"

# ---- play, portrait 720x1280, online play off ----------------------------------------------------
# The main menu, play with the trajectory dots, a score pop-up and game over.
script=content/scripts/screenshots/readme.json
capture readme "$work/shots" menu:main:MainMenu_Android aim:main:Gameplay score:popup:ScoreParticle \
  gameover:main:Gameover:GameOver -- --backend off
for shot in menu:main_menu aim:play_trajectory score:score_popup gameover:game_over; do
  publish "$work/shots/${shot%%:*}.png" "${shot#*:}.png"
done

# ---- the shop's pages, portrait and landscape ----------------------------------------------------
# The entry page, the ball shop on its fourth ball and the shooter shop with shooter 2 just chosen.
for orient in portrait landscape; do
  script="content/scripts/screenshots/shop_$orient.json"
  capture "shop-$orient" "$work/shots/shop-$orient" shop:sub:ShopPage balls:sub:BallsSelection \
    shooters:sub:PlayerShop
  for name in shop balls shooters; do
    publish "$work/shots/shop-$orient/$name.png" "shop_${name}_$orient.png"
  done
done

# ---- the online panels ------------------------------------------------------------------------
# content/scripts/screenshots/online.json opens one panel after the other, each marked by a
# snapshot named after the panel ("menu": the header over the menu) and left on show for half a
# second after it; online_offline.json starts with a backend that does not answer, for the
# offline banner. The backend's replies come in real time, so the two runs may reach a moment a
# few frames apart: each frame is taken a quarter of a second into its panel's half second, and
# the offscreen run's own moments must lie within a tenth of a second of the plan's.
moments_online() {  # moments_online REPORT NAME...: "name seconds" per snapshot, each panel on show
  python3 - "$@" <<'EOF'
import json, sys
report = json.load(open(sys.argv[1]))
if report.get("exit") != "end":
    sys.exit(f"the run ended with {report.get('exit')!r}: {report.get('failure', '')}")
snaps = report.get("snapshots", {})
for name in sys.argv[2:]:
    if name not in snaps:
        sys.exit(f"no snapshot {name!r} in the report")
    if name != "menu" and name not in snaps[name]["panels"]:
        sys.exit(f"at {name!r} the online panels shown are {snaps[name]['panels']}")
    print(name, repr(snaps[name]["seconds"]))
EOF
}

mkdir -p "$out/online"
for orientation in portrait:720:1280 landscape:1280:720; do
  IFS=: read -r oname width height <<<"$orientation"
  for set in "online:UserNamePanel ReferralPanel TutorialPanel EarnSatPanel leaderboardTutorial menu SharePanel FollowAndWinPanel LeaderboardPanel TournamentPanel LuckyWheelPanel WithdrawPanel MainScriptKelvetWallet:" \
             "online_offline:InternetConnectionPanel:--backend http://127.0.0.1:9"; do
    IFS=: read -r base names extra <<<"$set"
    script="$work/$base-$oname.json"
    python3 -c "
import json, sys
doc = json.load(open('content/scripts/screenshots/$base.json'))
doc['screen'] = [$width, $height]
json.dump(doc, open('$script', 'w'))"
    # shellcheck disable=SC2086
    run "plan-$base-$oname" --headless $extra
    # shellcheck disable=SC2086
    plan=$(moments_online "$work/plan-$base-$oname/report.json" $names) ||
      { echo "screenshots: content/scripts/screenshots/$base.json no longer reaches its moments" >&2; exit 1; }
    args=()
    while read -r name seconds; do
      at=$(python3 -c "print(f'{$seconds + 0.25:.4f}')")
      args+=(--screenshot "$at:$work/shots-$base-$oname/$name.png")
    done <<<"$plan"
    mkdir -p "$work/shots-$base-$oname"
    # shellcheck disable=SC2086
    run "shots-$base-$oname" --offscreen $extra "${args[@]}"
    # shellcheck disable=SC2086
    taken=$(moments_online "$work/shots-$base-$oname/report.json" $names) ||
      { echo "screenshots: the offscreen run of $base.json ($oname) went differently" >&2; exit 1; }
    python3 - "$plan" "$taken" <<'EOF' || exit 1
import sys
plan = dict(line.split() for line in sys.argv[1].splitlines())
taken = dict(line.split() for line in sys.argv[2].splitlines())
for name, at in plan.items():
    if abs(float(taken[name]) - float(at)) > 0.1:
        sys.exit(f"screenshots: {name} came at {taken[name]} s offscreen, {at} s in the plan")
EOF
    for name in $names; do
      if [[ ! -s "$work/shots-$base-$oname/$name.png" ]]; then
        echo "screenshots: the frame for $name ($oname) was not captured" >&2
        exit 1
      fi
      publish "$work/shots-$base-$oname/$name.png" "online/${name}_$oname.png"
    done
  done
done

# ---- the rewards screens, portrait and landscape -------------------------------------------------
# The daily rewards pop-up and the free coins page, from content/scripts/screenshots/rewards.json
# at the screen size of each orientation.
for orientation in portrait:720:1280 landscape:1280:720; do
  IFS=: read -r oname width height <<<"$orientation"
  script=$(sized content/scripts/screenshots/rewards.json "$width" "$height")
  capture "rewards-$oname" "$work/shots/rewards-$oname" daily:popup:DailyRewards "free:sub:Free Coins"
  publish "$work/shots/rewards-$oname/daily.png" "daily_rewards_$oname.png"
  publish "$work/shots/rewards-$oname/free.png" "free_coins_$oname.png"
done
