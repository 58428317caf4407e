#!/usr/bin/env python3
"""Writes the level packs (first.json, easy.json, medium.json, hard.json) next to this file.

Every level is laid out from a few numbers (arc radius and position, basket motion, hands) and
checked before it is written: some swish from the shooter's hand point must exist within the
flick's speed range, and it must clear every hand wherever the hand is in its motion. The
gameplay camera of each level looks at the shot from the side, framing hand point and ring.
The numbers the layout depends on are those of content/scene/*.json and the flick control.
"""
import json
import math
import os
import random

G = 9.81
RIM = (0.0, 3.05, 0.0)            # rim centre at rest
POLE = (0.0, 0.0, 1.2)            # the basket pole's root at rest (what a moving basket moves)
GOAL_YAW = 90.0                   # the goal's right axis points along -z
HAND_LOCAL = (0.0, 2.25, 0.25)    # launch point in the shooter's frame
MIN_S, MAX_S = 1.0, 9.0           # the flick's speed term range
BALL_R = 0.12
SWISH_TOL = 0.07                  # ball centre within this of the ring centre as it crosses the rim plane
HAND_CLEAR = 0.54 + BALL_R + 0.1  # hand bounding sphere (the hand is drawn 1.5 times life size) + ball + margin
FOV = 60.0
ASPECT = 720.0 / 1280.0
MIN_R, MAX_R = 3, 8


def add(a, b): return tuple(x + y for x, y in zip(a, b))
def sub(a, b): return tuple(x - y for x, y in zip(a, b))
def mul(a, s): return tuple(x * s for x in a)
def dot(a, b): return sum(x * y for x, y in zip(a, b))
def length(a): return math.sqrt(dot(a, a))
def norm(a): return mul(a, 1.0 / length(a))


def rot_y(v, deg):
    """A positive rotation about up turns +z towards +x."""
    t = math.radians(deg)
    return (v[0] * math.cos(t) + v[2] * math.sin(t), v[1], -v[0] * math.sin(t) + v[2] * math.cos(t))


def quat_axis(axis, deg):
    h = math.radians(deg) / 2
    return (math.cos(h), axis[0] * math.sin(h), axis[1] * math.sin(h), axis[2] * math.sin(h))  # w, x, y, z


def qmul(a, b):
    aw, ax, ay, az = a
    bw, bx, by, bz = b
    return (aw * bw - ax * bx - ay * by - az * bz, aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx, aw * bz + ax * by - ay * bx + az * bw)


def look_quat(forward):
    """Euler (pitch, yaw, 0) applied Z, X, Y: q = qY * qX."""
    f = norm(forward)
    yaw = math.degrees(math.atan2(f[0], f[2]))
    pitch = -math.degrees(math.asin(max(-1.0, min(1.0, f[1]))))
    return qmul(quat_axis((0, 1, 0), yaw), quat_axis((1, 0, 0), pitch))


def placement(radius, pos):
    radius = max(MIN_R, min(MAX_R, radius))
    right = rot_y((1, 0, 0), GOAL_YAW)
    d = rot_y(right, pos * 30 - 30)
    p = add(RIM, mul(d, radius))
    fwd = norm(sub(RIM, p))
    feet = (p[0], 0.0, p[2])
    hand = add(add(feet, (0, HAND_LOCAL[1], 0)), mul(fwd, HAND_LOCAL[2]))
    return feet, fwd, hand


def curve_value(curve, t):
    """The PingPong curve from -1 to 1 over one time unit with flat tangents."""
    k = curve["keys"]
    t0, t1 = k[0][0], k[-1][0]
    span = t1 - t0
    u = (t - t0) % (2 * span)
    if u > span:
        u = 2 * span - u
    s = u / span
    h = s * s * (3 - 2 * s)
    return k[0][1] + (k[-1][1] - k[0][1]) * h


def basket_ring(basket, t):
    rest_off = sub(RIM, POLE)
    if basket["_eObjectType"] != "Dynamic":
        return RIM
    c = curve_value(basket["_Curve"], t * basket["_fSpeed"]) if "_Curve" in basket else 0.0
    mt = basket["_eObjectMovementType"]
    root = tuple(basket["_fDefaultPos"])
    if mt == "Horizontal":
        return add(add(root, (basket["_fDifference"] * c, 0, 0)), rest_off)
    if mt == "Vertical":
        return add(add(root, (0, basket["_fDifference"] * c, 0)), rest_off)
    if mt == "Forward":
        return add(add(root, (0, 0, basket["_fDifference"] * c)), rest_off)
    if mt in ("LeftRotation", "RightRotaiton"):
        yaw = (30 if mt == "LeftRotation" else -30) * c
        return add(POLE, rot_y(rest_off, yaw))
    return RIM


def velocities():
    """Launch velocities (horizontal, vertical) the flick can give, by drags towards the goal."""
    bh = 2.5 * math.cos(math.radians(9))
    bv = 5.0 - 0.001 * math.sin(math.radians(9))
    out = []
    for si in range(0, 41):
        s = MIN_S + (MAX_S - MIN_S) * si / 40
        for ai in range(0, 61):
            a = -90 + 150 * ai / 60  # -90 straight up .. +60 down towards the goal
            out.append((bh + s * math.cos(math.radians(a)), bv - s * math.sin(math.radians(a))))
    return out


VELS = velocities()


def swishes(hand, fwd, ring):
    """Launch velocities (vh, vy, flight time, entry angle) that drop through the ring's centre."""
    rel = sub(ring, hand)
    along = dot(rel, fwd)
    side = dot(rel, norm((fwd[2], 0, -fwd[0])))
    if abs(side) > SWISH_TOL:
        return []
    dy = rel[1]
    out = []
    for vh, vy in VELS:
        disc = vy * vy - 2 * G * dy
        if disc < 0 or vh <= 0:
            continue
        t = (vy + math.sqrt(disc)) / G
        if vy - G * t >= 0:
            continue
        if abs(vh * t - along) <= SWISH_TOL - abs(side) and misses_rim(hand, fwd, vh, vy, t, ring):
            entry = math.degrees(math.atan2(G * t - vy, vh))
            out.append((vh, vy, t, entry))
    return out


RIM_TUBE_CENTRE = 0.225 + 0.012
RIM_CLEAR = BALL_R + 0.012 + 0.01


def misses_rim(hand, fwd, vh, vy, t_cross, ring):
    """The ball keeps clear of the rim (a circle in the ring's plane) around the crossing."""
    for i in range(-30, 11):
        t = t_cross + i * 0.005
        if t <= 0:
            continue
        p = path_point(hand, fwd, vh, vy, t)
        d = sub(p, ring)
        radial = math.hypot(d[0], d[2])
        if math.hypot(radial - RIM_TUBE_CENTRE, d[1]) < RIM_CLEAR:
            return False
    return True


def path_point(hand, fwd, vh, vy, t):
    return (hand[0] + fwd[0] * vh * t, hand[1] + vy * t - 0.5 * G * t * t, hand[2] + fwd[2] * vh * t)


def obstacle_positions(ob, samples=48):
    """Where a hand can be over its motion (centre of its bounding sphere)."""
    base = tuple(ob["_fDefaultPos"])
    mt = ob["_eObjectMovementType"]
    pts = []
    if ob["_eObjectType"] != "Dynamic" or mt == "Firing":
        pts.append(base)
    elif mt in ("Horizontal", "Vertical", "Forward"):
        axis = {"Horizontal": (1, 0, 0), "Vertical": (0, 1, 0), "Forward": (0, 0, 1)}[mt]
        for i in range(samples + 1):
            c = -1 + 2 * i / samples
            pts.append(add(base, mul(axis, ob["_fDifference"] * c)))
    else:  # circles the point _fDefaultRot about the world x axis
        pivot = tuple(ob["_fDefaultRot"])
        off = sub(base, pivot)
        for i in range(samples):
            a = 2 * math.pi * i / samples
            pts.append(add(pivot, (off[0], off[1] * math.cos(a) - off[2] * math.sin(a),
                                   off[1] * math.sin(a) + off[2] * math.cos(a))))
    return [add(p, (0, 0.075, 0)) for p in pts]


def clears(hand, fwd, shot, swept):
    vh, vy, t_end, _ = shot
    n = 40
    for i in range(n + 1):
        p = path_point(hand, fwd, vh, vy, t_end * i / n)
        for q in swept:
            if length(sub(p, q)) < HAND_CLEAR:
                return False
    return True


def free_shots(level):
    """Swishes that clear every hand, over the basket's motion (phase sampled over 8 s)."""
    feet, fwd, hand = placement(level["_PlayerInfo"]["_iArcRadius"], level["_PlayerInfo"]["_iPosNumber"])
    swept = [p for ob in level.get("_liObstacleInfo", []) for p in obstacle_positions(ob)]
    best = []
    basket = level["_BasketInfo"]
    times = [0.0] if basket["_eObjectType"] != "Dynamic" else [i * 0.05 for i in range(160)]
    for t in times:
        for shot in swishes(hand, fwd, basket_ring(basket, t)):
            if clears(hand, fwd, shot, swept):
                best.append(shot)
        if best:
            break
    return best


def camera(level):
    feet, fwd, hand = placement(level["_PlayerInfo"]["_iArcRadius"], level["_PlayerInfo"]["_iPosNumber"])
    basket = level["_BasketInfo"]
    rings = [basket_ring(basket, i * 0.1) for i in range(80)]
    ring_mid = mul(tuple(sum(r[i] for r in rings) for i in range(3)), 1.0 / len(rings))
    mid = mul(add(hand, ring_mid), 0.5)
    span = max(length(sub(hand, r)) for r in rings)
    half = 0.5 * span + 1.3
    tan_h = math.tan(math.radians(FOV / 2)) * ASPECT
    dist = half / tan_h
    side = (-fwd[2], 0, fwd[0])             # looking along this puts the shooter on the left
    view = rot_y(side, -12)                 # a touch from behind the shooter
    target = add(mid, (0, 0.9, 0))
    pos = add(sub(target, mul(view, dist)), (0, 1.2, 0))
    q = look_quat(sub(target, pos))
    return {"_Postion": [round(x, 4) for x in pos], "_Rotation": [round(q[1], 6), round(q[2], 6), round(q[3], 6), round(q[0], 6)]}


PING = {"keys": [[0, -1, 0, 0], [1, 1, 0, 0]], "pre": "PingPong", "post": "PingPong"}


def basket(kind="Static", move="Horizontal", diff=0.0, speed=0.0, delay=0.0):
    b = {"_eObjectType": kind, "_eObjectMovementType": move, "_fDefaultPos": list(POLE), "_fDefaultRot": [0, 0, 0],
         "_fSpeed": speed, "_fDifference": diff, "_fDelay": delay}
    if kind == "Dynamic" and move != "Firing":
        b["_Curve"] = PING
    return b


def hand_on_path(level, frac, drop, move="Static", diff=0.0, speed=0.0, lateral=0.0, orbit=0.0, fire=None):
    """A hand on the shot line at `frac` of the way, `drop` below the lowest free arc there."""
    feet, fwd, hand = placement(level["_PlayerInfo"]["_iArcRadius"], level["_PlayerInfo"]["_iPosNumber"])
    shots = swishes(hand, fwd, RIM)
    high = [s for s in shots if s[3] >= 48] or shots
    along = dot(sub(RIM, hand), fwd) * frac
    low = min(path_point(hand, fwd, s[0], s[1], along / s[0])[1] for s in high)
    side = norm((fwd[2], 0, -fwd[0]))
    base = add(add(hand, mul(fwd, along)), mul(side, lateral))
    y = low - drop - (diff if move == "Vertical" else 0) - orbit
    pos = [round(base[0], 3), round(max(0.7 + orbit, y), 3), round(base[2], 3)]
    ob = {"_eObjectType": "Static" if move == "Static" else "Dynamic",
          "_eObjectMovementType": "Horizontal" if move == "Static" else move,
          "_fDefaultPos": pos, "_fDefaultRot": [0, 0, 0], "_fSpeed": speed, "_fDifference": diff,
          "_BoIsFiringObstacle": False, "_IFiringBallsCount": 0, "_FlVelocityToFireObject": 0,
          "_FlTimeDelayToFire": 0, "_FlProjectionAngle": 0}
    if move in ("Horizontal", "Vertical", "Forward"):
        ob["_Curve"] = PING
    if move in ("LeftRotation", "RightRotaiton"):
        ob["_fDefaultRot"] = [pos[0], round(pos[1] + orbit, 3), pos[2]]
        ob["_fDefaultPos"] = [pos[0], pos[1], pos[2]]
    if fire:
        ob["_eObjectType"] = "Dynamic"
        ob["_eObjectMovementType"] = "Firing"
        ob["_BoIsFiringObstacle"] = True
        ob["_IFiringBallsCount"], ob["_FlVelocityToFireObject"], ob["_FlTimeDelayToFire"] = fire
        ob["_FlProjectionAngle"] = 15
    return ob


def level(radius, pos, bk, hands=()):
    lv = {"_PlayerInfo": {"_iArcRadius": radius, "_iPosNumber": pos}, "_BasketInfo": bk, "_liObstacleInfo": []}
    for h in hands:
        lv["_liObstacleInfo"].append(hand_on_path(lv, **h))
    lv["_liCamInfo"] = camera(lv)
    if not free_shots(lv):
        raise SystemExit(f"no free shot: radius {radius} pos {pos} basket {bk} hands {hands}")
    return lv


def pack(name, levels):
    return {"name": name, "levels": levels}


def first_pack():
    # Where the walk-in ends: the first levels keep the shooter on the centre line, near it.
    spots = [(4, 1), (4, 1), (4, 1), (5, 1), (4, 1), (5, 1), (4, 1), (5, 1), (4, 1), (5, 1), (4, 1)]
    return [pack("First", [level(r, p, basket()) for r, p in spots])]


def easy_packs():
    rng = random.Random(11)
    packs = []
    for n in range(3):
        lv = []
        for i in range(10):
            r = rng.choice([4, 5, 5, 6])
            p = rng.choice([0, 1, 1, 2])
            k = (i + n) % 5
            if k == 0:
                bk = basket()
            elif k == 1:
                bk = basket("Dynamic", "Horizontal", 0.5 + 0.1 * n, 0.35)
            elif k == 2:
                bk = basket("Dynamic", "Vertical", 0.3, 0.4)
            elif k == 3:
                bk = basket("Dynamic", "Forward", 0.4, 0.35)
            else:
                bk = basket()
            hands = [dict(frac=0.45, drop=0.25)] if i in (4, 8) else []
            lv.append(level(r, p, bk, hands))
        packs.append(pack(f"Easy_{n + 1}", lv))
    return packs


def medium_packs():
    rng = random.Random(23)
    packs = []
    for n in range(3):
        lv = []
        for i in range(10):
            r = rng.choice([5, 6, 6, 7])
            p = rng.choice([-1, 0, 1, 2, 3])
            k = (i + 2 * n) % 6
            bk = [basket("Dynamic", "Horizontal", 0.8, 0.45), basket("Dynamic", "LeftRotation", 0, 0.4),
                  basket("Dynamic", "RightRotaiton", 0, 0.4), basket("Dynamic", "Vertical", 0.45, 0.5),
                  basket("Dynamic", "Forward", 0.6, 0.45, 1.0), basket()][k]
            if bk["_eObjectMovementType"] in ("LeftRotation", "RightRotaiton"):
                bk["_fDifference"] = 1
            h = i % 4
            hands = [[], [dict(frac=0.5, drop=0.2)], [dict(frac=0.4, drop=0.3, move="Horizontal", diff=1.2, speed=0.5)],
                     [dict(frac=0.55, drop=0.2, move="Vertical", diff=0.4, speed=0.6)]][h]
            if i == 6:
                hands = [dict(frac=0.7, drop=0.6, fire=(2, -6.0, 2.5))]
            lv.append(level(r, p, bk, hands))
        packs.append(pack(f"Medium_{n + 1}", lv))
    return packs


def hard_packs():
    rng = random.Random(37)
    packs = []
    for n in range(3):
        lv = []
        for i in range(10):
            r = rng.choice([6, 7, 7, 8])
            p = rng.choice([-1, 0, 1, 2, 3])
            k = (i + n) % 7
            bk = [basket("Dynamic", "Horizontal", 1.1, 0.6), basket("Dynamic", "LeftRotation", 1, 0.6),
                  basket("Dynamic", "RightRotaiton", 1, 0.6), basket("Dynamic", "Vertical", 0.5, 0.7),
                  basket("Dynamic", "Forward", 0.7, 0.6, 0.5), basket("Dynamic", "Firing", 0, 0),
                  basket("Dynamic", "Horizontal", 0.9, 0.8)][k]
            h = i % 5
            hands = [[dict(frac=0.45, drop=0.2)],
                     [dict(frac=0.35, drop=0.3, move="Horizontal", diff=1.4, speed=0.7)],
                     [dict(frac=0.5, drop=0.3, move="LeftRotation", orbit=0.5)],
                     [dict(frac=0.6, drop=0.3, move="RightRotaiton", orbit=0.4), dict(frac=0.3, drop=0.2)],
                     [dict(frac=0.45, drop=0.25, move="Forward", diff=0.8, speed=0.6)]][h]
            if i in (3, 8):
                hands = hands + [dict(frac=0.75, drop=0.7, fire=(3, -7.0, 2.0))]
            lv.append(level(r, p, bk, hands))
        packs.append(pack(f"Hard_{n + 1}", lv))
    return packs


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, packs in (("first", first_pack()), ("easy", easy_packs()), ("medium", medium_packs()),
                        ("hard", hard_packs())):
        with open(os.path.join(here, name + ".json"), "w") as f:
            json.dump({"packs": packs}, f, indent=1)
            f.write("\n")
        count = sum(len(p["levels"]) for p in packs)
        print(f"{name}: {len(packs)} packs, {count} levels")


if __name__ == "__main__":
    main()
