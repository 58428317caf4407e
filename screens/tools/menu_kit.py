"""Building blocks for the menu screen templates: elements, rects, looks and the animator
states (portrait and landscape, entry and exit) derived from one layout per orientation.

A screen's items start with the template's look (the pre-entry look) and animate to the
PTPostEnter / LSPostEnter states when the screen enters and to PTPostExit / LSPostExit when it
leaves, so every animated element gets four states here, built from its portrait rect, its
landscape rect (the portrait one unless given) and its animation style."""

import copy
import json

# ---- palette -------------------------------------------------------------------------------

NAVY = "#0A1430"
NAVY2 = "#15244D"
PANEL = "#13214A"
PANEL_EDGE = "#3A5BC7"
INK = "#0B1228"
ORANGE = "#FF8A1F"
ORANGE_DARK = "#F05A00"
BLUE = "#3A86FF"
BLUE_DARK = "#1E52D6"
GREEN = "#36D06A"
GREEN_DARK = "#1C9446"
RED = "#FF5A67"
RED_DARK = "#C9303F"
PURPLE = "#9B5CFF"
PURPLE_DARK = "#6A2FD6"
GOLD = "#FFD23F"
WHITE = "#FFFFFF"
MUTED = "#B7C6EE"
DIM = "#050A1CB8"

# ---- curves --------------------------------------------------------------------------------

BACK_OUT = [[0, 0, 0, 3.4], [0.62, 1.07, 0, 0], [1, 1, 0, 0]]
EASE_OUT = [[0, 0, 0, 2.2], [1, 1, 0, 0]]
EASE_IN = [[0, 0, 0, 0], [1, 1, 2.2, 0]]


def loop(keys):
    return {"keys": keys, "pre": "loop", "post": "loop"}


# ---- rects ---------------------------------------------------------------------------------


def R(ax, ay, x=0, y=0, w=100, h=100, pivot=(0.5, 0.5), scale=1.0):
    """A rect anchored at one point of the parent."""
    return {"anchorMin": [ax, ay], "anchorMax": [ax, ay], "pivot": list(pivot),
            "position": [x, y, 0], "size": [w, h], "scale": [scale, scale, 1]}


def S(x0=0, y0=0, x1=1, y1=1, w=0, h=0, x=0, y=0, pivot=(0.5, 0.5)):
    """A rect stretched between anchors, with a size delta."""
    return {"anchorMin": [x0, y0], "anchorMax": [x1, y1], "pivot": list(pivot),
            "position": [x, y, 0], "size": [w, h], "scale": [1, 1, 1]}


FULL = S()

# ---- elements ------------------------------------------------------------------------------


def E(name, rect, children=(), anim=None, delay=0.0, ls=None, time=None, **keys):
    """An element. `anim`: None, "pop", "fade", "down" (from above), "up" (from below), "left"
    (from the left), "right"; `ls`: the landscape rect (defaults to `rect`)."""
    e = {"name": name, "rect": copy.deepcopy(rect)}
    e.update(keys)
    kids = [c for c in children if c is not None]
    if kids:
        e["children"] = kids
    if anim:
        e["_anim"] = {"style": anim, "delay": delay, "ls": copy.deepcopy(ls or rect), "time": time}
    return e


def text(s, size, color=WHITE, align="middleCenter", bold=True):
    t = {"text": s, "fontSize": size, "color": color, "alignment": align, "raycastTarget": False}
    if bold:
        t["fontStyle"] = "bold"
    return t


def T(name, rect, s, size, color=WHITE, align="middleCenter", bold=True, item=True, **keys):
    e = E(name, rect, text=text(s, size, color, align, bold), **keys)
    if item:
        e["item"] = "Text"
    return e


def panel_look(color=PANEL, radius=36, border=3, edge=PANEL_EDGE, gradient=None, raycast=True):
    img = {"shape": "roundedRect", "radius": radius, "color": color, "raycastTarget": raycast}
    if border:
        img["border"] = border
        img["borderColor"] = edge
    if gradient:
        img["gradient"] = gradient
    return img


def Group(name, rect, children, anim="pop", delay=0.0, ls=None, image=None, time=None):
    """A container item: its animator moves everything below it; clicks below it still reach the
    screen through the buttons' own items."""
    keys = {"item": "Panel"}
    if image:
        keys["image"] = image
    return E(name, rect, children, anim=anim, delay=delay, ls=ls, time=time, **keys)


def Button(name, rect, label=None, size=34, color=ORANGE, dark=ORANGE_DARK, icon=None, icon_size=56,
           radius=30, label_rect=None, icon_rect=None, anim=None, delay=0.0, ls=None, extra=(),
           label_name=None, shape="roundedRect", item="Button", **keys):
    img = {"shape": shape, "color": dark, "gradient": color, "border": 3, "borderColor": "#FFFFFF40"}
    if shape == "roundedRect":
        img["radius"] = radius
    kids = []
    if icon:
        kids.append(E(name + "Icon", icon_rect or R(0.5, 0.5, 0, 0, icon_size, icon_size),
                      image={"icon": icon, "color": WHITE, "raycastTarget": False}))
    if label is not None:
        kids.append(E(label_name or (name + "Label"), label_rect or S(w=-24, h=-8),
                      text=text(label, size)))
    kids.extend(extra)
    b = E(name, rect, kids, anim=anim, delay=delay, ls=ls, image=img,
          button={"transition": "colorTint",
                  "colors": {"pressed": "#D8D8D8", "highlighted": "#F4F4F4", "disabled": "#8A8A8A99"}},
          shadow={"color": "#00000070", "distance": [0, -6]}, **keys)
    if item:
        b["item"] = item
    return b


def Dim(name="Dim", color=DIM):
    """A full-screen veil that keeps clicks from the screens below."""
    return E(name, FULL, anim="fade", time=0.25, image={"color": color, "raycastTarget": True}, item="Image")


def pulse(amount=0.06, period=1.1, self_start=True):
    return {"type": "AnimationWithCurves_UI", "_ModifyProperty": "Scale", "_SelfStart": self_start,
            "_Xcurve": loop([[0, 0], [period / 2, amount], [period, 0]]),
            "_Ycurve": loop([[0, 0], [period / 2, amount], [period, 0]]),
            "_Zcurve": loop([[0, 0], [period, 0]])}


def spin(speed_deg=-360):
    """A full turn per second; -360 and 0 look the same, so the loop is seamless."""
    return {"type": "AnimationWithCurves_UI", "_ModifyProperty": "Rotation",
            "_Xcurve": loop([[0, 0], [1, 0]]), "_Ycurve": loop([[0, 0], [1, 0]]),
            "_Zcurve": loop([[0, 0, speed_deg, speed_deg], [1, speed_deg, speed_deg, speed_deg]])}


# ---- states --------------------------------------------------------------------------------


def _item_color(e):
    """What the element's GUI item reads as its colour."""
    item = e.get("item")
    item = item if isinstance(item, str) else (item or {}).get("kind")
    if item == "Text":
        return e["text"].get("color", WHITE)
    if item in ("Panel", "Button", "Image", "ButtonCustom1", "ButtonCustom2", "ButtonCustom3", "ButtonCustom4"):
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
            "_Pivot": rect["pivot"], "_Scale": [s, s, 1], "_Color": [round(v, 4) for v in col],
            "_AnimationTime": time, "_Delay": delay}


OFFSETS = {"down": (0, 700), "up": (0, -900), "left": (-1100, 0), "right": (1100, 0)}


def _animate(e, entry_look_is_template):
    """Turns the element's "_anim" into its animator and sets its template (pre-entry) look."""
    a = e.pop("_anim", None)
    for c in e.get("children", []):
        _animate(c, entry_look_is_template)
    if not a:
        return
    style, delay, ls = a["style"], a["delay"], a["ls"]
    pt = e["rect"]
    color = _item_color(e)
    enter_t = a["time"] or (0.42 if style == "pop" else 0.38)
    exit_t = 0.2
    states = []
    for kind, rect in (("PT", pt), ("LS", ls)):
        states.append(_state(kind + "PostEnter", rect, color, enter_t, delay, BACK_OUT if style == "pop" else EASE_OUT))
        if style == "pop":
            states.append(_state(kind + "PostExit", rect, color, exit_t, 0, EASE_IN, scale=0.01))
        elif style == "fade":
            states.append(_state(kind + "PostExit", rect, color, exit_t, 0, EASE_IN, alpha=0.0))
        else:
            states.append(_state(kind + "PostExit", rect, color, exit_t + 0.05, 0, EASE_IN, offset=OFFSETS[style]))
    e["animator"] = {"_GUIAnimationState": states}
    if entry_look_is_template:
        return  # the screen plays no entry of its own: it opens in its final look
    if style == "pop":
        e["rect"]["scale"] = [0.01, 0.01, 1]
    elif style == "fade":
        if "image" in e:
            rgba = _rgba(e["image"].get("color", WHITE))
            e["image"]["color"] = rgba[:3] + [0.0]
        elif "text" in e:
            rgba = _rgba(e["text"].get("color", WHITE))
            e["text"]["color"] = rgba[:3] + [0.0]
    else:
        dx, dy = OFFSETS[style]
        p = e["rect"]["position"]
        e["rect"]["position"] = [p[0] + dx, p[1] + dy, 0]


def screen(name, cls, order, children, fields=None, entry_look_is_template=False, canvas_group=True):
    """The whole template: a full-screen root with the canvas, its group and the screen class."""
    root = {"name": name, "rect": FULL,
            "canvas": {"sortingOrder": order, "referenceResolution": [720, 1280], "match": 0.5},
            "children": [c for c in children if c is not None]}
    if canvas_group:
        root["canvasGroup"] = {}
    for c in root["children"]:
        _animate(c, entry_look_is_template)
    doc = {"format": 1, "name": name, "root": root,
           "screen": dict({"class": cls, "_RenderingOrder": order}, **(fields or {}))}
    return doc


def write(doc, folder):
    path = f"{folder}/{doc['name']}.json"
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    return path
