#!/usr/bin/env python3
"""Writes the play screens' templates into content/ui/screens: "TapToPlay", "Gameplay" and the
score pop-ups "ScoreParticle", "GoalMiss", "Bonus_Popup" and "TimeOut".

    python3 gameplay/hud/tools/make_play_screens.py [content/ui/screens]

Portrait is laid out on the 720 x 1280 reference canvas; landscape gets its own rects where the
wide screen calls for them (a 1280 x 720 screen gives a canvas of the same size)."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from play_screens_kit import *  # noqa: E402,F401,F403

# Sorting orders: play screens under the menus' sub screens (20), pop-ups over everything.
ORDER_MAIN = 0
ORDER_POPUP = 30


def counter_box(name, label, value_name, value, rect, ls=None, delay=0.0, pulse=True, enabled=True):
    """A rounded box with a small caption over a big number."""
    value_el = E(value_name, S(0, 0, 1, 1, -16, -44, y=-18), text=text(value, 46, WHITE, enabled=enabled))
    if pulse:
        value_el["animations"] = [pulse_once()]
    return Group(name, rect, [
        T(name + "Caption", S(0, 1, 1, 1, -16, 34, y=-22, pivot=(0.5, 0.5)), label, 22, MUTED),
        value_el,
    ], anim="down", delay=delay, ls=ls, image=card(radius=24))


def chip(name, icon, icon_color, value_name, value, rect, ls=None, delay=0.0, caption=None):
    kids = [
        E(name + "Badge", R(0, 0.5, 34, 0, 48, 48), image={"shape": "circle", "color": "#0A1430", "raycastTarget": False},
          children=[Icon(name + "Icon", R(0.5, 0.5, 0, 0, 34, 34), icon, icon_color)]),
        dict(E(value_name, S(0, 0, 1, 1, -76, 0, x=30), text=text(value, 30, WHITE, "middleLeft")),
             animations=[pulse_once(0.3)]),
    ]
    if caption:
        # Small enough that a three-digit count still clears it.
        kids.append(T(name + "Caption", S(0, 0, 1, 1, -76, 0, x=30), caption, 14, MUTED, "middleRight"))
    return Group(name, rect, kids, anim="down", delay=delay, ls=ls, image=card(color="#13214AD9", radius=28, border=2))


def clock(name, size):
    """A clock face drawn from shapes: a ring, two hands and a centre dot."""
    hand = lambda n, length, angle: E(n, dict(R(0.5, 0.5, 0, 0, size * 0.09, length, pivot=(0.5, 0.08)),
                                            rotation=[0, 0, angle]),
                                      image={"shape": "roundedRect", "radius": size * 0.04, "color": WHITE,
                                             "raycastTarget": False})
    return [Icon(name + "Face", R(0.5, 0.5, 0, 0, size, size), "ring", WHITE),
            hand(name + "Minute", size * 0.36, 0), hand(name + "Hour", size * 0.26, -120),
            Icon(name + "Pin", R(0.5, 0.5, 0, 0, size * 0.16, size * 0.16), "disc", WHITE)]


def gameplay():
    top = S(0, 1, 1, 1, 0, 170, pivot=(0.5, 1))
    pause = E("Pause", R(1, 1, -20, -22, 96, 96, pivot=(1, 1)),
              [Icon("PauseIcon", R(0.5, 0.5, 0, 0, 46, 46), "pause")],
              image={"shape": "roundedRect", "radius": 28, "color": ORANGE_DARK, "gradient": ORANGE,
                     "border": 3, "borderColor": "#FFFFFF40"},
              button={"transition": "colorTint", "colors": {"pressed": "#D8D8D8", "highlighted": "#F4F4F4"}},
              shadow={"color": "#00000070", "distance": [0, -5]},
              pointerEvents={"pressed": [{"call": "GamePlayScript.OnPauseClicked", "target": ""}]},
              item="Button", anim="pop", delay=0.15)
    top_bar = Group("TopBar", top, [
        counter_box("ScoreBox", "SCORE", "Score", " 0", R(0, 1, 22, -22, 230, 126, pivot=(0, 1))),
        counter_box("ModeBox", "", "Stock", " 5", R(0, 1, 268, -22, 230, 126, pivot=(0, 1)), delay=0.05,
                    enabled=False),
        pause,
    ], anim="down", image={"color": "#0A143000", "gradient": "#0A1430E0", "raycastTarget": False})
    # The mode box's caption is the mode label the game writes ("Balls Left " / "Time Left ").
    mode_box = top_bar["children"][1]
    mode_box["children"][0]["name"] = "ModeLabel"
    stats = Group("StatsRow", R(0.5, 1, 0, -178, 640, 64, pivot=(0.5, 1)), [
        chip("GoalsChip", "check", GREEN, "Goals", " 0", R(0, 0.5, 0, 0, 206, 60, pivot=(0, 0.5)), caption="GOALS"),
        chip("StreakChip", "star", GOLD, "Streak", " 0", R(0.5, 0.5, 0, 0, 206, 60), caption="STREAK"),
        chip("CoinsChip", "coin", GOLD, "Coins", "0", R(1, 0.5, 0, 0, 206, 60, pivot=(1, 0.5)), caption="COINS"),
    ], anim="down", delay=0.1, ls=R(1, 1, -136, -50, 620, 64, pivot=(1, 1)), image=None)
    quick = Group("QuickShot", R(0.5, 1, 0, -262, 420, 40, pivot=(0.5, 1)), [
        E("QuickBarBG", FULL, [
            E("QuickBar", S(0, 0, 1, 1, -8, -8),
              image={"shape": "roundedRect", "radius": 14, "color": ORANGE_DARK, "gradient": GOLD,
                     "gradientDirection": "horizontal", "raycastTarget": False,
                     "fill": {"method": "horizontal", "amount": 0, "origin": "left"}}),
            T("QuickLabel", FULL, "QUICK SHOT", 20, WHITE, outline="#0A1430B0"),
        ], image={"shape": "roundedRect", "radius": 18, "color": "#0A1430C0", "border": 2,
                  "borderColor": "#FFD23F80", "raycastTarget": False}),
    ], anim="fade", delay=0.15, ls=R(0.5, 1, 0, -166, 420, 40, pivot=(0.5, 1)))
    captions = Group("Captions", R(0.5, 1, 0, -330, 600, 90, pivot=(0.5, 1)), [
        T("GoalCaption", S(0, 0.5, 1, 1), "", 34, GOLD, outline="#0A1430C0"),
        T("ComboCaption", S(0, 0, 1, 0.5), "", 28, WHITE, outline="#0A1430C0"),
    ], anim="fade", delay=0.2, ls=R(0.5, 1, 0, -214, 600, 90, pivot=(0.5, 1)))
    arrow = lambda n, icon, x, y: dict(Icon(n, R(0.5, 0.5, x, y, 44, 44), icon, WHITE), active=False)
    cancel = E("CancelMarker", R(0.5, 0.5, 0, 0, 150, 150), [
        Icon("CancelCross", R(0.5, 0.5, 0, 0, 64, 64), "cross", WHITE),
        arrow("CancelLeft", "arrow_left", -100, 0), arrow("CancelRight", "arrow_right", 100, 0),
        arrow("CancelTop", "up", 0, 100), arrow("CancelDown", "down", 0, -100),
    ], image={"shape": "circle", "color": "#FF5A67C0", "border": 4, "borderColor": WHITE, "raycastTarget": False},
        animations=[throb()], active=False)
    fields = {
        "_TeScore": "TopBar/ScoreBox/Score",
        "_TeBallsRemains": "TopBar/ModeBox/Stock",
        "_TeGamePlaytext": "TopBar/ModeBox/ModeLabel",
        "_TeCombos": "StatsRow/StreakChip/Streak",
        "_TeBasket": "StatsRow/GoalsChip/Goals",
        "_TeCoins": "StatsRow/CoinsChip/Coins",
        "_TeGoalParticleText": "Captions/GoalCaption",
        "_TeScoreOncombos": "Captions/ComboCaption",
        "_ImgFillBarImage": "QuickShot/QuickBarBG/QuickBar",
        "_ImgFillBarBG": "QuickShot/QuickBarBG",
        "_NormalText": ["Nice Shot!", "Good Shot!", "Great!"],
        "_PerfectText": ["Perfect!", "Swish!", "Nothing But Net!"],
        "_GoPauseButton": "TopBar/Pause",
        "_AWCScore": "TopBar/ScoreBox/Score",
        "_AWCBalls": "TopBar/ModeBox/Stock",
        "_AWCCombos": "StatsRow/StreakChip/Streak",
        "_AWCCoins": "StatsRow/CoinsChip/Coins",
        "_ImgCancelLeft": "CancelMarker/CancelLeft",
        "_ImgCancelRight": "CancelMarker/CancelRight",
        "_ImgCancelTop": "CancelMarker/CancelTop",
        "_ImgCancelDown": "CancelMarker/CancelDown",
        "_GoCancelIMG": "CancelMarker",
    }
    return screen("Gameplay", "GamePlayScript", ORDER_MAIN, [top_bar, stats, quick, captions, cancel], fields)


def tap_to_play():
    shade = E("Shade", FULL, image={"color": "#0A1430D0", "gradient": "#0A143000", "raycastTarget": False},
              item="Image", anim="fade", time=0.3)
    shade["rect"] = S(0, 0, 1, 0.55)
    button = E("Tap To Play", R(0.5, 0.2, 0, 0, 460, 132),
               [dict(T("TapLabel", S(0, 0, 1, 1, -30, -10), "Tap To Play", 50, WHITE, outline="#00000055"),
                     animations=[breathe()])],
               image={"shape": "roundedRect", "radius": 66, "color": ORANGE_DARK, "gradient": ORANGE,
                      "border": 4, "borderColor": "#FFFFFF55"},
               button={"transition": "colorTint", "colors": {"pressed": "#D8D8D8", "highlighted": "#F4F4F4"}},
               shadow={"color": "#00000080", "distance": [0, -8]},
               item="Button", anim="pop", delay=0.1, ls=R(0.5, 0.18, 0, 0, 460, 132))
    hint = Group("Hint", R(0.5, 0.2, 0, 130, 620, 60), [
        Icon("HintIcon", R(0, 0.5, 40, 0, 40, 40), "up", GOLD),
        T("HintText", S(0, 0, 1, 1, -90, 0, x=30), "Flick up and towards the basket", 28, MUTED),
    ], anim="up", delay=0.2, ls=R(0.5, 0.18, 0, 118, 620, 60))
    return screen("TapToPlay", "TapToPlay", ORDER_MAIN, [shade, button, hint])


def score_particle():
    # Rows of the breakdown: label on the left, value on the right; the coins line sits in the
    # bottom row until the scoring moves it into whichever row it leaves free.
    # The card hangs from its top edge; the screen moves the filled rows up and gives up the
    # height of the empty ones, so the rows are anchored to the top too.
    rows = [("Quick", -190), ("Balls", -242), ("Middle", -294)]
    kids = [
        T("Caption", R(0.5, 1, 0, -44, 440, 60), "", 40, GOLD, outline="#0A1430C0", anim="stay"),
        T("Score", R(0.5, 1, -30, -112, 260, 84), "", 66, WHITE, outline="#0A1430C0", anim="stay"),
        T("Combos", R(0.5, 1, 150, -116, 160, 60), "", 32, ORANGE, anim="stay"),
    ]
    for row, y in rows:
        kids.append(T(row + "Label", R(0.5, 1, -70, y, 300, 46), "", 28, MUTED, "middleLeft", wrap=False,
                      anim="stay"))
        kids.append(T(row + "Value", R(0.5, 1, 130, y, 140, 46), "", 30, WHITE, "middleRight", wrap=False,
                      anim="stay"))
    # Wide enough for the scoring's padded coins text ("           +5").
    kids.append(T("CoinsValue", R(0.5, 1, 100, rows[2][1], 200, 46), "", 30, GOLD, "middleRight", wrap=False,
                  anim="stay"))
    kids.append(dict(T("BallValue", R(0.5, 0, 0, 30, 200, 40), "", 24, MUTED), active=False))
    # In landscape the card keeps to the left half, clear of the hoop.
    panel = Group("Card", R(0.5, 0.62, 0, 170, 480, 350, pivot=(0.5, 1)), kids, anim="rise",
                  image=card(color="#13214A", radius=36, border=4, edge="#FFD23F99"),
                  ls=R(0.3, 0.5, 0, 175, 480, 350, pivot=(0.5, 1)))
    fields = {
        "_ParticleText": "Card/Caption",
        "_ScoreText": "Card/Score",
        "_CombosText": "Card/Combos",
        "_TeQuickShotBonusText": "Card/QuickLabel",
        "_TeQuickShotBonusValue": "Card/QuickValue",
        "_BallsAddedText": "Card/BallsLabel",
        "_TeBallsAdded": "Card/BallsValue",
        "_TeMiddleText": "Card/MiddleLabel",
        "_TeMiddleValue": "Card/MiddleValue",
        "_CoinsText": "Card/CoinsValue",
        "_TeMiddleBallValue": "Card/BallValue",
    }
    return screen("ScoreParticle", "ScoreParticleManager", ORDER_POPUP, [panel], fields, blocks_pointer=False)


def goal_miss():
    badge = Group("MissBadge", R(0.5, 0.56, 0, 0, 170, 170), [
        Icon("MissIcon", R(0.5, 0.5, 0, 0, 92, 92), "cross", WHITE),
    ], anim="rise", image={"shape": "circle", "color": RED_DARK, "gradient": RED, "border": 5,
                           "borderColor": "#FFFFFFB0", "raycastTarget": False},
        ls=R(0.3, 0.45, 0, 0, 170, 170))
    return screen("GoalMiss", "ScoreParticleManager", ORDER_POPUP, [badge], blocks_pointer=False)


def bonus_popup():
    panel = Group("Card", R(0.5, 0.6, 0, 0, 500, 250), [
        E("StarBadge", R(0.5, 1, 0, 0, 120, 120), [Icon("Star", R(0.5, 0.5, 0, 0, 80, 80), "star", GOLD)],
          image={"shape": "circle", "color": ORANGE_DARK, "gradient": ORANGE, "border": 4,
                 "borderColor": "#FFFFFFB0", "raycastTarget": False}, animations=[breathe(0.1, 0.6)]),
        T("Title", R(0.5, 0.5, 0, -10, 460, 70), "BONUS SHOT!", 54, GOLD, outline="#0A1430C0"),
        T("Subtitle", R(0.5, 0.5, 0, -70, 460, 44), "The next shot is free", 28, WHITE),
    ], anim="rise", image=card(color="#13214A", radius=36, border=4, edge="#FFD23F99"),
        ls=R(0.5, 0.45, 0, 0, 500, 250))
    return screen("Bonus_Popup", "ScoreParticleManager", ORDER_POPUP, [panel], blocks_pointer=False)


def time_out():
    banner = Group("Banner", S(0, 0.55, 1, 0.55, 0, 170), [
        E("ClockBadge", R(0.5, 0.5, -230, 0, 110, 110), clock("Clock", 68),
          image={"shape": "circle", "color": RED_DARK, "gradient": RED, "border": 4, "borderColor": "#FFFFFFB0",
                 "raycastTarget": False}),
        T("Title", R(0.5, 0.5, 60, 0, 440, 110), "TIME OUT", 78, WHITE, outline="#0A1430C0"),
    ], anim="left", image={"color": "#C9303F", "gradient": "#FF5A67", "gradientDirection": "horizontal",
                           "raycastTarget": False}, ls=S(0, 0.5, 1, 0.5, 0, 170))
    return screen("TimeOut", "ScoreParticleManager", ORDER_POPUP, [banner], blocks_pointer=False)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "..", "content", "ui", "screens")
    os.makedirs(folder, exist_ok=True)
    for make in (gameplay, tap_to_play, score_particle, goal_miss, bonus_popup, time_out):
        print(write(make(), folder))


if __name__ == "__main__":
    main()
