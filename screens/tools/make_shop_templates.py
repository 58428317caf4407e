#!/usr/bin/env python3
"""Writes the shop's screen templates to content/ui/shop/ (run from the repository root:
python3 screens/tools/make_shop_templates.py): the entry page "ShopPage", the ball shop
"BallsSelection" and the shooter shop "PlayerShop", each laid out for portrait (720 x 1280
canvas units) and landscape (1280 x 720). The balls and shooters are the scene's own models,
shown in model views on the carousel's cards."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from menu_kit import *  # noqa: E402,F401,F403

OUT = "content/ui/shop"
SUB = 20

# The balls: the scene's ball skins in order (engine/scene3d textures), with what the shop says.
BALLS = [
    ("CLASSIC", "The ball you know: a true bounce and an honest flight."),
    ("STREET", "Worn in on the courts outside: rough grip, soft hands."),
    ("STARS", "Stars and stripes for the big occasions."),
    ("GOLD", "Quick hands: a longer window for the quick-shot bonus."),
    ("NEON", "Glows under the lights: easy to follow in flight."),
]
# The shooters: the scene's shooter looks in order, then the page of the ones still to come.
SHOOTERS = [
    ("ROOKIE", "Keen eye: sees most of the shot's path."),
    ("CAPTAIN", "Steady: one more dot of the path than the rookie."),
    ("ACE", "Sees the whole path of every shot."),
    ("VETERAN", "Brings an extra ball in Arcade and ten seconds in Time Attack."),
]
COMING = ("COMING SOON", "More shooters are training for the court. Check back after the next update.")

CARD_TOP = "#22387A"
CARD_BOTTOM = "#101C44"


def top_bar(title, with_coins):
    kids = [
        Button("Back", R(0, 0.5, 28, 0, 84, 84, pivot=(0, 0.5)), icon="back", icon_size=44,
               color=BLUE, dark=BLUE_DARK, radius=42),
        T("Title", R(0, 0.5, 132, 0, 300, 80, pivot=(0, 0.5)), title, 46, WHITE, "middleLeft", item=False,
          outline={"color": "#0A1430", "distance": [2, -2]}),
    ]
    if with_coins:
        kids.append(E("CoinsPill", R(1, 0.5, -28, 0, 230, 72, pivot=(1, 0.5)), [
            E("CoinIcon", R(0, 0.5, 38, 0, 50, 50), image={"icon": "coin", "color": GOLD, "raycastTarget": False}),
            T("CoinsText", R(0, 0.5, 72, 0, 146, 56, pivot=(0, 0.5)), " 500", 34, GOLD, "middleLeft", item=False),
        ], image=panel_look("#0B1228E0", radius=36, border=3, edge="#FFD23F90", raycast=False)))
    return Group("TopBar", S(0, 1, 1, 1, h=130, pivot=(0.5, 1)), kids, anim="down")


def card(name, label, view_models, camera, accent=ORANGE):
    """One carousel page: an opaque card with the model view and the item's name."""
    return E(name, S(), [
        E("Card", R(0.5, 0.5, 0, 0, 500, 580), [
            E("Floor", R(0.5, 0, 0, 120, 380, 60), image={"shape": "circle", "color": "#FFFFFF10",
                                                          "raycastTarget": False}),
            E("View", R(0.5, 1, 0, -20, 480, 470, pivot=(0.5, 1)), modelView={"camera": camera, "models": view_models}),
            E("NameBar", R(0.5, 0, 0, 26, 420, 76, pivot=(0.5, 0)), [
                T("Name", S(w=-20), label, 40, WHITE, item=False),
            ], image={"shape": "roundedRect", "radius": 38, "color": accent, "gradient": "#FFFFFF30",
                      "raycastTarget": False}),
        ], image={"shape": "roundedRect", "radius": 40, "color": CARD_BOTTOM, "gradient": CARD_TOP, "border": 4,
                  "borderColor": "#5C7CE0", "raycastTarget": True},
            shadow={"color": "#00000080", "distance": [0, -10]}),
    ])


def bullets(count):
    dots = []
    for i in range(count):
        dots.append(E(f"Dot{i}", R(0.5, 0.5, (i - (count - 1) / 2) * 40, 0, 22, 22), [
            E("On", S(w=8, h=8), image={"shape": "circle", "color": GOLD, "raycastTarget": False}),
        ], image={"shape": "circle", "color": "#FFFFFF40", "raycastTarget": False},
            toggle={"isOn": i == 0, "graphic": f"Carousel/Bullets/Dot{i}/On", "interactable": False,
                    "transition": "none"}))
    return E("Bullets", R(0.5, 0, 0, -10, 40 * count, 30, pivot=(0.5, 1)), dots,
             behaviours=[{"type": "PagingDelegate"}])


def arrows(y, ls_y, spread, ls_spread):
    prev = Button("Previous", R(0.5, 0.5, -spread, y, 96, 96), icon="previous", icon_size=46, color=PURPLE,
                  dark=PURPLE_DARK, radius=48, anim="pop", delay=0.15, ls=R(0.3, 0.5, -ls_spread, ls_y, 96, 96))
    nxt = Button("Next", R(0.5, 0.5, spread, y, 96, 96), icon="next", icon_size=46, color=PURPLE,
                 dark=PURPLE_DARK, radius=48, anim="pop", delay=0.15, ls=R(0.3, 0.5, ls_spread, ls_y, 96, 96))
    return [prev, nxt]


def info_card(details_name, status_name, video_names):
    """The card under (portrait) or beside (landscape) the carousel: the description, the status
    line and the choose button, and the video offer the shop keeps hidden while everything is
    owned. The card is a backdrop; what is on it animates on its own."""
    wv, wimg, wsym, wor, wtext = video_names
    card = Group("Info", R(0.5, 0, 0, 56, 640, 330, pivot=(0.5, 0)), [], anim="up", delay=0.05,
                 image=panel_look(), ls=R(0.78, 0.5, 0, -40, 520, 420))
    details = T(details_name, R(0.5, 0, 0, 360, 580, 112, pivot=(0.5, 1)), " ", 28, MUTED, bold=False,
                anim="up", delay=0.08, ls=R(0.78, 0.5, 0, 144, 470, 150, pivot=(0.5, 1)))
    status = T(status_name, R(0.5, 0, 0, 240, 580, 44, pivot=(0.5, 1)), " ", 30, GOLD,
               anim="up", delay=0.08, ls=R(0.78, 0.5, 0, -16, 470, 44, pivot=(0.5, 1)))
    # The choose button and the video offer share one row that animates as a whole; the screen
    # moves the button aside (to _fBuyXWithOffer) while the offer shows beside it.
    buy = Button("Buy", R(0.5, 0.5, 0, 0, 320, 100), label="Select", size=36, label_name="BuyText",
                 color="#4BE07E", dark="#1FA653", radius=50,
                 extra=[E("SelectedMark", R(0, 0.5, 36, 0, 38, 38), active=False,
                          image={"icon": "check", "color": WHITE, "raycastTarget": False})])
    orText = T(wor, R(0.5, 0.5, 112, 0, 40, 40), "or", 26, MUTED, item=False, active=False)
    video = Button(wv, R(0.5, 0.5, 190, 0, 100, 100), color=ORANGE, dark=ORANGE_DARK, radius=30, active=False,
                   extra=[E(wimg, R(0.5, 0.5, -2, 14, 42, 42), image={"icon": "play", "color": WHITE,
                                                                     "raycastTarget": False}),
                          E(wsym, R(1, 1, -5, -5, 24, 24, pivot=(1, 1)), image={"icon": "coin", "color": GOLD,
                                                                              "raycastTarget": False}),
                          T(wtext, R(0.5, 0, 0, 10, 96, 28), "Watch", 20, WHITE, item=False)])
    actions = Group("Actions", R(0.5, 0, 0, 84, 600, 100, pivot=(0.5, 0)), [buy, orText, video], anim="pop",
                    delay=0.12, ls=R(0.78, 0.5, 0, -222, 500, 100, pivot=(0.5, 0)))
    return [card, details, status, actions]


def selection(name, cls, title, items, view_models_for, camera, pref_key, details, status, video, record_key,
              info_field, models_fields, extra_kids=(), accent=ORANGE):
    pages = [card(f"Page{i}", label, view_models_for(i), camera, accent if i < len(items) else "#56607A")
             for i, (label, _) in enumerate(items)]
    carousel = E("Carousel", R(0.5, 0.5, 0, 150, 600, 620), [
        E("Pages", S(), pages),
        bullets(len(items)),
    ], anim="pop", delay=0.05, ls=R(0.3, 0.5, 0, -30, 600, 620, scale=0.82),
        image={"color": "#00000000", "raycastTarget": True}, item="Image",
        scrollSnap={"content": "Carousel/Pages", "bullets": "Carousel/Bullets", "_PlayerPrefString": pref_key})
    wv, wimg, wsym, wor, wtext = video
    kids = [Dim(color="#050A1CD0"), top_bar(title, True), carousel] + arrows(150, -30, 300, 262) + \
        info_card(details, status, video) + list(extra_kids)
    fields = {
        info_field: [{"_RequiredCoins": 500 * (i + 1) if i else 0, record_key: d, "_UsageDetails": 0}
                     for i, (_, d) in enumerate(items)],
        "_TeCoins": "TopBar/CoinsPill/CoinsText",
        "_TeBuyTextChange": "Actions/Buy/BuyText",
        "_BBuyButton": "Actions/Buy",
        "_BuWatchVideo": "Actions/" + wv,
        "_GoSelectedMark": "Actions/Buy/SelectedMark",
        "_fBuyXWithOffer": -80,
        "_ScrollSnap": "Carousel",
    }
    fields[details] = details
    fields[status] = status
    fields.update(models_fields(len(items)))
    return screen(name, cls, SUB, kids, fields)


def balls():
    cam = {"position": [0, 0.62, -2.6], "target": [0, 0.47, 0], "fieldOfView": 30}

    def models(i):
        return [{"name": "Display", "model": "DisplayBall", "ball": i, "spin": 70}]

    def fields(n):
        return {"_GoShadow": [f"Carousel/Pages/Page{i}/Card/View:Shadow" for i in range(n)],
                "_BallsRotation": [f"Carousel/Pages/Page{i}/Card/View:Ball" for i in range(n)],
                "_ImgWatch": "Actions/WatchVideo/WatchImage", "_ImgWatchSymb": "Actions/WatchVideo/WatchSymbol",
                "_TeOr": "Actions/OrText", "_TeWatch": "Actions/WatchVideo/WatchText"}

    doc = selection("BallsSelection", "BallSelection", "BALLS", BALLS, models, cam, "BallNumb",
                    "_TeBallDetails", "_TeBallValue",
                    ("WatchVideo", "WatchImage", "WatchSymbol", "OrText", "WatchText"), "_BallDetails", "_BallInfo",
                    fields)
    return rename_info(doc, {"_TeBallDetails": "Details", "_TeBallValue": "Status"})


def shooters():
    cam = {"position": [0, 1.0, -4.4], "target": [0, 0.95, 0], "fieldOfView": 27}
    items = SHOOTERS + [COMING]

    def models(i):
        look = i if i < len(SHOOTERS) else -1
        return [{"name": "Display", "model": "ShopShooter", "look": look, "rotation": [0, 200, 0]}]

    def fields(n):
        return {"_PlayerAnimation": [f"Carousel/Pages/Page{i}/Card/View:Shooter" for i in range(n)],
                "_Watch": "Actions/WatchVideo/WatchImage", "_VideoSymbl": "Actions/WatchVideo/WatchSymbol",
                "_WatchText": "Actions/WatchVideo/WatchText", "_OrText": "Actions/OrText"}

    doc = selection("PlayerShop", "PlayerSelection", "SHOOTERS", items, models, cam, "PlayerNumb",
                    "_TePlayerDetails", "_TeCost",
                    ("WatchVideo", "WatchImage", "WatchSymbol", "OrText", "WatchText"), "_PlayerDetails",
                    "_PlayerInfo", fields, accent=BLUE)
    return rename_info(doc, {"_TePlayerDetails": "Details", "_TeCost": "Status"})


def rename_info(doc, names):
    """Gives the texts plain element names and points the fields at them."""
    for c in doc["root"]["children"]:
        if c["name"] in names:
            c["name"] = names[c["name"]]
    for field, element in names.items():
        doc["screen"][field] = element
    return doc


def shop_page():
    def tile(name, label, caption, models, camera, color, dark, x, ls_x):
        return Button(name, R(0.5, 0.5, x, -40, 300, 460), color=color, dark=dark, radius=40, anim="pop",
                      delay=0.08 if x < 0 else 0.14, ls=R(0.5, 0.5, ls_x, -30, 300, 460),
                      extra=[E("View", R(0.5, 1, 0, -14, 280, 320, pivot=(0.5, 1)),
                               modelView={"camera": camera, "models": models}),
                             T(name + "Label", R(0.5, 0, 0, 70, 280, 64), label, 40, WHITE, item=False,
                               outline={"color": "#00000060", "distance": [2, -2]}),
                             T(name + "Info", R(0.5, 0, 0, 30, 280, 36), caption, 24, "#FFFFFFD0", bold=False,
                               item=False)])

    balls_tile = tile("Balls", "BALLS", "5 to choose from", [{"name": "Display", "model": "DisplayBall", "chosen": True,
                                                               "spin": 70}],
                      {"position": [0, 0.62, -2.6], "target": [0, 0.5, 0], "fieldOfView": 28},
                      ORANGE, ORANGE_DARK, -165, -180)
    player_tile = tile("Player", "SHOOTERS", "4 to choose from",
                       [{"name": "Display", "model": "ShopShooter", "chosen": True, "clip": "Idle",
                         "rotation": [0, 200, 0]}],
                       {"position": [0, 1.0, -4.4], "target": [0, 0.95, 0], "fieldOfView": 27},
                       BLUE, BLUE_DARK, 165, 180)
    header = Group("Header", S(0, 1, 1, 1, h=130, pivot=(0.5, 1)), [
        Button("Back", R(0, 0.5, 28, 0, 84, 84, pivot=(0, 0.5)), icon="back", icon_size=44, color=BLUE,
               dark=BLUE_DARK, radius=42),
        T("Title", R(0.5, 0.5, 0, 0, 360, 80), "SHOP", 56, WHITE, item=False,
          outline={"color": "#0A1430", "distance": [2, -2]}),
    ], anim="down")
    hint = T("Hint", R(0.5, 0.5, 0, 260, 620, 50), "Pick a ball and a shooter for your next game", 28, MUTED,
             bold=False, item=False, anim="fade", delay=0.1, ls=R(0.5, 1, 0, -170, 900, 50))
    return screen("ShopPage", "Shop", SUB, [Dim(color="#050A1CD0"), header, hint, balls_tile, player_tile])


def main():
    os.makedirs(OUT, exist_ok=True)
    for doc in (shop_page(), balls(), shooters()):
        print(write(doc, OUT))


if __name__ == "__main__":
    main()
