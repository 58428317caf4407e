"""Pieces for the play screens' templates (content/ui/screens): elements, rects, texts and the
animator looks of every animated element, in portrait and landscape.

Every animated element gets the same four states, in the same order, so that entry 2 of every
animator is the portrait post-entry look (the scoring places the score pop-up's coins line by
that entry): LSPostEnter, LSPostExit, PTPostEnter, PTPostExit. The template's own look of an
element (its rect and colour) is where the entry starts."""

import copy
import json

# ---- palette (shared with the menus, so play and menus read as one game) --------------------

NAVY = "#0A1430"
PANEL = "#13214A"
PANEL_EDGE = "#3A5BC7"
ORANGE = "#FF8A1F"
ORANGE_DARK = "#F05A00"
BLUE = "#3A86FF"
GREEN = "#36D06A"
RED = "#FF5A67"
RED_DARK = "#C9303F"
GOLD = "#FFD23F"
WHITE = "#FFFFFF"
MUTED = "#B7C6EE"

# ---- curves --------------------------------------------------------------------------------

BACK_OUT = [[0, 0, 0, 3.4], [0.62, 1.07, 0, 0], [1, 1, 0, 0]]
EASE_OUT = [[0, 0, 0, 2.2], [1, 1, 0, 0]]
EASE_IN = [[0, 0, 0, 0], [1, 1, 2.2, 0]]


def loop(keys):
    return {"keys": keys, "pre": "loop", "post": "loop"}


def pulse_once(amount=0.25, seconds=0.3):
    """A scale pulse the screen starts (counters that changed)."""
    keys = [[0, 0], [seconds / 2, amount], [seconds, 0]]
    return {"type": "AnimationWithCurves_UI", "_ModifyProperty": "Scale", "_SelfStart": False,
            "_Xcurve": keys, "_Ycurve": keys, "_Zcurve": [[0, 0], [seconds, 0]]}


def breathe(amount=0.06, period=1.2):
    keys = loop([[0, 0], [period / 2, amount], [period, 0]])
    return {"type": "AnimationWithCurves_UI", "_ModifyProperty": "Scale", "_SelfStart": True,
            "_Xcurve": keys, "_Ycurve": keys, "_Zcurve": loop([[0, 0], [period, 0]])}


def throb(amount=0.18, period=0.5):
    """The edge-cancel marker's beat, started by play when the marker shows."""
    keys = loop([[0, 0], [period / 2, amount], [period, 0]])
    return {"type": "AnimationWithCurves_UI", "_ModifyProperty": "Scale", "_SelfStart": False,
            "_Xcurve": keys, "_Ycurve": keys, "_Zcurve": loop([[0, 0], [period, 0]])}


# ---- rects ---------------------------------------------------------------------------------


def R(ax, ay, x=0, y=0, w=100, h=100, pivot=(0.5, 0.5), scale=1.0):
    """Anchored at one point of the parent."""
    return {"anchorMin": [ax, ay], "anchorMax": [ax, ay], "pivot": list(pivot), "position": [x, y, 0],
            "size": [w, h], "scale": [scale, scale, 1]}


def S(x0=0, y0=0, x1=1, y1=1, w=0, h=0, x=0, y=0, pivot=(0.5, 0.5)):
    """Stretched between anchors, with a size delta."""
    return {"anchorMin": [x0, y0], "anchorMax": [x1, y1], "pivot": list(pivot), "position": [x, y, 0],
            "size": [w, h], "scale": [1, 1, 1]}


FULL = S()

# ---- elements ------------------------------------------------------------------------------


def E(name, rect, children=(), anim=None, delay=0.0, ls=None, time=None, **keys):
    """An element. `anim`: "pop", "fade", "down" (from above), "up" (from below), "left", "right"
    or None; `ls` is the landscape rect (the portrait one when not given)."""
    e = {"name": name, "rect": copy.deepcopy(rect)}
    e.update(keys)
    kids = [c for c in children if c is not None]
    if kids:
        e["children"] = kids
    if anim:
        e["_anim"] = {"style": anim, "delay": delay, "ls": copy.deepcopy(ls or rect), "time": time}
    return e


def text(s, size, color=WHITE, align="middleCenter", bold=True, enabled=True, wrap=True):
    t = {"text": s, "fontSize": size, "color": color, "alignment": align, "raycastTarget": False}
    if not wrap:
        t["wrap"] = False
    if bold:
        t["fontStyle"] = "bold"
    if not enabled:
        t["enabled"] = False
    return t


def T(name, rect, s, size, color=WHITE, align="middleCenter", bold=True, item=False, outline=None, wrap=True, **keys):
    e = E(name, rect, text=text(s, size, color, align, bold, wrap=wrap), **keys)
    if outline:
        e["outline"] = {"color": outline, "distance": [2, -2]}
    if item or "_anim" in e:
        e["item"] = "Text"
    return e


def card(color=PANEL, radius=30, border=3, edge=PANEL_EDGE, gradient=None):
    img = {"shape": "roundedRect", "radius": radius, "color": color, "raycastTarget": False}
    if border:
        img["border"] = border
        img["borderColor"] = edge
    if gradient:
        img["gradient"] = gradient
    return img


def Group(name, rect, children, anim="pop", delay=0.0, ls=None, image=None, time=None):
    """A container item: its animator moves everything below it, and it passes the screen's
    requests on to the items of its children."""
    keys = {"item": "Panel"}
    if image:
        keys["image"] = image
    return E(name, rect, children, anim=anim, delay=delay, ls=ls, time=time, **keys)


def Icon(name, rect, icon, color=WHITE):
    return E(name, rect, image={"icon": icon, "color": color, "raycastTarget": False})


# ---- states --------------------------------------------------------------------------------


def _item_color(e):
    item = e.get("item")
    if item == "Text":
        return e["text"].get("color", WHITE)
    if item in ("Panel", "Button", "Image"):
        return e.get("image", {}).get("color", WHITE) if "image" in e else WHITE
    return WHITE


def _rgba(c):
    if isinstance(c, list):
        return c + [1.0] * (4 - len(c))
    h = c.lstrip("#")
    if len(h) == 6:
        h += "FF"
    return [int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4, 6)]


def _state(kind, rect, color, time, delay, curve, scale=None, offset=(0, 0), alpha=None):
    col = _rgba(color)
    if alpha is not None:
        col = col[:3] + [alpha]
    s = scale if scale is not None else rect.get("scale", [1, 1, 1])[0]
    pos = rect["position"]
    return {"_AnimatedStateType": kind, "_Curve": curve,
            "_Position": [round(pos[0] + offset[0], 3), round(pos[1] + offset[1], 3), 0],
            "_Size": rect["size"], "_AnchorMin": rect["anchorMin"], "_AnchorMax": rect["anchorMax"],
            "_Pivot": rect["pivot"], "_Rotation": [0, 0, 0], "_Scale": [s, s, 1],
            "_Color": [round(v, 4) for v in col], "_AnimationTime": time, "_Delay": delay}


OFFSETS = {"down": (0, 420), "up": (0, -700), "left": (-1400, 0), "right": (1400, 0)}


def _exit(kind, style, rect, color):
    if style == "pop":
        return _state(kind, rect, color, 0.2, 0, EASE_IN, scale=0.01)
    if style == "fade":
        return _state(kind, rect, color, 0.2, 0, EASE_IN, alpha=0.0)
    if style == "rise":
        return _state(kind, rect, color, 0.25, 0, EASE_IN, scale=0.6, offset=(0, 160), alpha=0.0)
    if style == "stay":
        return _state(kind, rect, color, 0.2, 0, EASE_IN)
    return _state(kind, rect, color, 0.25, 0, EASE_IN, offset=OFFSETS[style])


def _animate(e):
    a = e.pop("_anim", None)
    for c in e.get("children", []):
        _animate(c)
    if not a:
        return
    style, delay, ls, pt = a["style"], a["delay"], a["ls"], e["rect"]
    # "rise" enters as a pop and leaves upwards, fading; "stay" enters with a fade-in and leaves
    # with its parent.
    entry = {"rise": "pop", "stay": "fade"}.get(style, style)
    color = _item_color(e)
    enter_t = a["time"] or (0.4 if entry == "pop" else 0.35)
    curve = BACK_OUT if entry == "pop" else EASE_OUT
    e["animator"] = {"_GUIAnimationState": [
        _state("LSPostEnter", ls, color, enter_t, delay, curve),
        _exit("LSPostExit", style, ls, color),
        _state("PTPostEnter", pt, color, enter_t, delay, curve),
        _exit("PTPostExit", style, pt, color),
    ]}
    if entry == "pop":
        e["rect"]["scale"] = [0.01, 0.01, 1]
    elif entry == "fade":
        for key in ("image", "text"):
            if key in e:
                e[key]["color"] = _rgba(e[key].get("color", WHITE))[:3] + [0.0]
                break
    else:
        dx, dy = OFFSETS[entry]
        p = e["rect"]["position"]
        e["rect"]["position"] = [p[0] + dx, p[1] + dy, 0]


def screen(name, cls, order, children, fields=None, blocks_pointer=True):
    """The whole template: a full-screen root with its canvas, canvas group and screen class."""
    root = {"name": name, "rect": FULL,
            "canvas": {"sortingOrder": order, "referenceResolution": [720, 1280], "match": 0.5},
            "canvasGroup": {} if blocks_pointer else {"blocksRaycasts": False},
            "children": [c for c in children if c is not None]}
    for c in root["children"]:
        _animate(c)
    return {"format": 1, "name": name,
            "screen": dict({"class": cls, "_RenderingOrder": order}, **(fields or {})), "root": root}


def write(doc, folder):
    path = f"{folder}/{doc['name']}.json"
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    return path
