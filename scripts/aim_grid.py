#!/usr/bin/env python3
"""How the first shot of a fresh Arcade game answers plain drags: a grid of drags (angle from
the horizontal towards the goal x length as a share of the screen's shorter side), each played
by the real game binary headless on a first start (the lesson dismissed by a tap), in portrait
and in landscape. Prints, per orientation, the share of the grid that scores, the map of the
grid (o goal, * perfect, . miss, x no shot), and how many gestures score in both.

    scripts/aim_grid.py [BUILD_DIR] [--jobs N] [--angles 0:90:10] [--lengths 0.05:0.55:0.05]
                        [--json OUT.json]
"""

import argparse
import concurrent.futures as cf
import json
import math
import os
import subprocess
import sys
import tempfile

ORIENTATIONS = {"portrait": (720, 1280), "landscape": (1280, 720)}
DT = 1.0 / 60.0
DRAG_FRAMES = 6


def frange(text):
    a, b, s = (float(x) for x in text.split(":"))
    out, v = [], a
    while v <= b + 1e-9:
        out.append(round(v, 4))
        v += s
    return out


def press_point(width, height, goal_right):
    """Where the finger goes down: on the ball's side of the screen, low enough that the
    longest drag straight up stays clear of the top edge."""
    x = 0.3 * width if goal_right else 0.7 * width
    return x, 0.35 * height


def script_for(width, height, angle, length, goal_right):
    short = min(width, height)
    x0, y0 = press_point(width, height, goal_right)
    d = length * short
    dx = math.cos(math.radians(angle)) * d * (1 if goal_right else -1)
    dy = math.sin(math.radians(angle)) * d
    events = [
        {"wait_screen": "Gameplay", "timeout": 30},
        {"wait": 1},
        {"tap": [width / 2, height / 2]},
        {"wait_state": "GamePlay", "timeout": 30},
        {"wait": 0.5},
        {"down": [round(x0, 2), round(y0, 2)]},
    ]
    for i in range(1, DRAG_FRAMES + 1):
        f = i / DRAG_FRAMES
        events.append({"move": [round(x0 + dx * f, 2), round(y0 + dy * f, 2)], "after": DT})
    events.append({"up": [round(x0 + dx, 2), round(y0 + dy, 2)], "after": DT})
    events.append({"wait": 5})
    return {"dt": DT, "seed": 7, "screen": [width, height], "si_game_state": 1, "max_seconds": 60,
            "events": events}


def play(binary, script):
    with tempfile.TemporaryDirectory(prefix="hv-aim-") as work:
        path = os.path.join(work, "script.json")
        report = os.path.join(work, "report.json")
        with open(path, "w") as f:
            json.dump(script, f)
        subprocess.run([binary, "--headless", "--data-dir", os.path.join(work, "data"), "--script", path,
                        "--report", report], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        try:
            shots = json.load(open(report)).get("shots", [])
        except (OSError, ValueError):
            return "error"
        return shots[0].get("outcome", "?") if shots else "none"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("build", nargs="?", default="build")
    ap.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) // 2))
    ap.add_argument("--angles", default="0:90:10", help="degrees from the horizontal towards the goal, a:b:step")
    ap.add_argument("--lengths", default="0.05:0.55:0.05", help="shares of the shorter side, a:b:step")
    ap.add_argument("--goal-left", action="store_true", help="the goal is left of the ball on screen")
    ap.add_argument("--json", help="write the outcomes here")
    args = ap.parse_args()
    binary = os.path.join(args.build, "bin", "hoopvane")
    if not os.access(binary, os.X_OK):
        sys.exit(f"aim_grid: no game binary at {binary} (build first)")
    angles, lengths = frange(args.angles), frange(args.lengths)
    jobs = {}
    with cf.ThreadPoolExecutor(args.jobs) as pool:
        for name, (w, h) in ORIENTATIONS.items():
            for a in angles:
                for l in lengths:
                    jobs[(name, a, l)] = pool.submit(play, binary, script_for(w, h, a, l, not args.goal_left))
    outcome = {k: f.result() for k, f in jobs.items()}
    scored = {name: {(a, l) for a in angles for l in lengths if outcome[(name, a, l)] in ("goal", "perfect")}
              for name in ORIENTATIONS}
    total = len(angles) * len(lengths)
    mark = {"goal": "o", "perfect": "*", "miss": "."}
    for name in ORIENTATIONS:
        print(f"{name}: {len(scored[name])}/{total} score ({100.0 * len(scored[name]) / total:.0f} %)")
        print("  angle  " + " ".join(f"{l:.2f}"[1:] for l in lengths))
        for a in reversed(angles):
            print(f"  {a:5.0f}   " + "   ".join(mark.get(outcome[(name, a, l)], "x") for l in lengths))
    both = scored["portrait"] & scored["landscape"]
    print(f"both: {len(both)} gestures score in portrait and in landscape")
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"angles": angles, "lengths": lengths,
                       "outcomes": {f"{n}:{a}:{l}": o for (n, a, l), o in outcome.items()},
                       "scored": {n: len(s) for n, s in scored.items()}, "both": len(both)}, f, indent=1)


if __name__ == "__main__":
    main()
