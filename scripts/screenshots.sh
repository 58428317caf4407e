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

# Moment name -> picture written under docs/screenshots/.
shots=(menu:main_menu.png aim:play_trajectory.png score:score_popup.png gameover:game_over.png)

run() {  # run NAME ARGS...: one run of the game in its own fresh data directory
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

# Checks a report: every moment is there, on the screens it is meant to show, and the game
# ended; prints "name seconds" per moment.
moments() {
  python3 - "$1" "${shots[@]}" <<'EOF'
import json, sys
report = json.load(open(sys.argv[1]))
expect = {"menu": ("main", "MainMenu_Android"), "aim": ("main", "Gameplay"),
          "score": ("popup", "ScoreParticle"), "gameover": ("main", "Gameover")}
if report.get("exit") != "end":
    sys.exit(f"the run ended with {report.get('exit')!r}, not at the script's end")
snaps = report.get("snapshots", {})
for shot in sys.argv[2:]:
    name = shot.split(":")[0]
    if name not in snaps:
        sys.exit(f"no snapshot {name!r} in the report")
    manager, screen = expect[name]
    shown = snaps[name]["screens"][manager]
    if screen not in shown:
        sys.exit(f"at {name!r} the {manager} screens are {shown}, not {screen}")
    print(name, repr(snaps[name]["seconds"]))
if snaps["gameover"]["state"] != "GameOver":
    sys.exit(f"at 'gameover' the game state is {snaps['gameover']['state']}")
EOF
}

echo "screenshots: finding the moments (headless run)"
run plan --headless --backend off
plan=$(moments "$work/plan/report.json") || { echo "screenshots: $script no longer reaches its moments" >&2; exit 1; }

args=()
while read -r name seconds; do
  # One millisecond on: the first frame drawn after the snapshot (frames are 16.7 ms apart).
  at=$(python3 -c "print(f'{$seconds + 0.001:.4f}')")
  args+=(--screenshot "$at:$work/shots/$name.png")
done <<<"$plan"

echo "screenshots: capturing (offscreen run)"
run shots --offscreen --backend off "${args[@]}"
taken=$(moments "$work/shots/report.json") || { echo "screenshots: the offscreen run went differently" >&2; exit 1; }
if [[ "$taken" != "$plan" ]]; then
  echo "screenshots: the offscreen run reached its moments at other times than the headless one:" >&2
  diff <(echo "$plan") <(echo "$taken") >&2 || true
  exit 1
fi

mkdir -p "$out"
for shot in "${shots[@]}"; do
  name=${shot%%:*}
  file=${shot#*:}
  if [[ ! -s "$work/shots/$name.png" ]]; then
    echo "screenshots: the frame for $name was not captured" >&2
    exit 1
  fi
  # Same pixels, deflated at the highest level (the capture favours speed).
  python3 - "$work/shots/$name.png" "$out/$file" <<'EOF'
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
  size=$(stat -c %s "$out/$file")
  echo "screenshots: docs/screenshots/$file ($((size / 1024)) KB)"
  if ((size > 700 * 1024)); then
    echo "screenshots: warning: docs/screenshots/$file is over 700 KB" >&2
  fi
done

# The shop's pages, in portrait and in landscape: the entry page, the ball shop on its fourth ball
# and the shooter shop with shooter 2 just chosen. One scripted visit per orientation, planned by a
# headless run and captured offscreen at the same seconds, as above.
repack() {  # repack SRC DST: the same pixels, deflated at the highest level
  python3 - "$1" "$2" <<'PYEOF'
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
PYEOF
}

shop_moments() {  # shop_moments REPORT: "name seconds" per moment, after checking its screen
  python3 - "$1" <<'PYEOF'
import json, sys
report = json.load(open(sys.argv[1]))
expect = {"shop": "ShopPage", "balls": "BallsSelection", "shooters": "PlayerShop"}
if report.get("exit") != "end":
    sys.exit(f"the run ended with {report.get('exit')!r}, not at the script's end")
snaps = report.get("snapshots", {})
for name, screen in expect.items():
    if name not in snaps:
        sys.exit(f"no snapshot {name!r} in the report")
    if screen not in snaps[name]["screens"]["sub"]:
        sys.exit(f"at {name!r} the sub screens are {snaps[name]['screens']['sub']}, not {screen}")
    print(name, repr(snaps[name]["seconds"]))
PYEOF
}

for orient in portrait landscape; do
  script="content/scripts/screenshots/shop_$orient.json"
  echo "screenshots: the shop in $orient (headless plan, then offscreen capture)"
  run "shop-plan-$orient" --headless
  plan=$(shop_moments "$work/shop-plan-$orient/report.json") || { echo "screenshots: $script no longer reaches its moments" >&2; exit 1; }
  args=()
  while read -r name seconds; do
    at=$(python3 -c "print(f'{$seconds + 0.001:.4f}')")
    args+=(--screenshot "$at:$work/shots/shop_${name}_$orient.png")
  done <<<"$plan"
  run "shop-shots-$orient" --offscreen "${args[@]}"
  taken=$(shop_moments "$work/shop-shots-$orient/report.json") || { echo "screenshots: the offscreen shop run went differently" >&2; exit 1; }
  if [[ "$taken" != "$plan" ]]; then
    echo "screenshots: the offscreen shop run reached its moments at other times than the headless one" >&2
    exit 1
  fi
  for name in shop balls shooters; do
    file="shop_${name}_$orient.png"
    if [[ ! -s "$work/shots/$file" ]]; then
      echo "screenshots: the frame for $file was not captured" >&2
      exit 1
    fi
    repack "$work/shots/$file" "$out/$file"
    echo "screenshots: docs/screenshots/$file ($(($(stat -c %s "$out/$file") / 1024)) KB)"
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
      repack "$work/shots-$base-$oname/$name.png" "$out/online/${name}_$oname.png"
      echo "screenshots: docs/screenshots/online/${name}_$oname.png"
    done
  done
done

# ---- the rewards screens, portrait and landscape ----------------------------------------------
# The same two runs per orientation (headless to find the moments, offscreen to capture them),
# on rewards.json with the screen size of the orientation; repack is the shop section's.
rewards_shots=("daily:DailyRewards:popup:daily_rewards" "free:Free Coins:sub:free_coins")
rewards_moments() {  # rewards_moments REPORT: "name seconds" per moment, after checking each
  python3 - "$1" "${rewards_shots[@]}" <<'EOF'
import json, sys
report = json.load(open(sys.argv[1]))
if report.get("exit") != "end":
    sys.exit(f"the run ended with {report.get('exit')!r}, not at the script's end")
snaps = report.get("snapshots", {})
for shot in sys.argv[2:]:
    name, screen, manager, _ = shot.split(":")
    if name not in snaps or screen not in snaps[name]["screens"][manager]:
        sys.exit(f"at {name!r} the {manager} screens are not showing {screen}")
    print(name, repr(snaps[name]["seconds"]))
EOF
}
for orientation in portrait landscape; do
  script="$work/rewards_$orientation.json"
  python3 - "$root/content/scripts/screenshots/rewards.json" "$script" "$orientation" <<'EOF'
import json, sys
doc = json.load(open(sys.argv[1]))
doc["screen"] = [720, 1280] if sys.argv[3] == "portrait" else [1280, 720]
json.dump(doc, open(sys.argv[2], "w"))
EOF
  echo "screenshots: rewards screens, $orientation (headless run)"
  run "rewards_plan_$orientation" --headless
  plan=$(rewards_moments "$work/rewards_plan_$orientation/report.json") || {
    echo "screenshots: rewards.json no longer reaches its moments" >&2
    exit 1
  }
  args=()
  while read -r name seconds; do
    at=$(python3 -c "print(f'{$seconds + 0.001:.4f}')")
    args+=(--screenshot "$at:$work/rewards_shots_$orientation/$name.png")
  done <<<"$plan"
  echo "screenshots: rewards screens, $orientation (offscreen run)"
  run "rewards_shots_$orientation" --offscreen "${args[@]}"
  for shot in "${rewards_shots[@]}"; do
    name=${shot%%:*}
    file="${shot##*:}_$orientation.png"
    src="$work/rewards_shots_$orientation/$name.png"
    if [[ ! -s "$src" ]]; then
      echo "screenshots: the frame for $name ($orientation) was not captured" >&2
      exit 1
    fi
    repack "$src" "$out/$file"
    echo "screenshots: docs/screenshots/$file ($(($(stat -c %s "$out/$file") / 1024)) KB)"
  done
done
