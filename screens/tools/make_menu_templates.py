#!/usr/bin/env python3
"""Writes the menu screen templates to content/ui/menus/ (run from the repository root:
python3 screens/tools/make_menu_templates.py). Each screen is laid out once for portrait
(720 x 1280 canvas units) and, where it differs, for landscape (1280 x 720)."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from menu_kit import *  # noqa: E402,F401,F403

OUT = "content/ui/menus"

MAIN, SUB, POPUP, TOAST, LOADING, SPLASH = 10, 20, 30, 40, 50, 100


def card_title(s, y=-70, size=54):
    return T("Title", R(0.5, 1, 0, y, 540, 80), s, size, item=False)


def close_button(name="Close"):
    return Button(name, R(1, 1, -18, -18, 84, 84, pivot=(1, 1)), icon="close", icon_size=40,
                  color=RED, dark=RED_DARK, radius=42)


def stat_row(name, label, y, value_name, value=" 0"):
    return E(name, R(0.5, 1, 0, y, 480, 64),
             [T(name + "Label", R(0, 0.5, 0, 0, 300, 56, pivot=(0, 0.5)), label, 32, MUTED, "middleLeft", bold=False,
                item=False),
              T(value_name, R(1, 0.5, 0, 0, 170, 56, pivot=(1, 0.5)), value, 36, WHITE, "middleRight", item=False)],
             image={"shape": "roundedRect", "radius": 14, "color": "#FFFFFF10", "raycastTarget": False})


# ---- main menu ------------------------------------------------------------------------------


def main_menu():
    top = Group("TopBar", S(0, 1, 1, 1, h=130, pivot=(0.5, 1)), [
        E("CoinsPill", R(0, 0.5, 28, 0, 270, 78, pivot=(0, 0.5)), [
            E("CoinIcon", R(0, 0.5, 42, 0, 58, 58), image={"icon": "coin", "color": GOLD, "raycastTarget": False}),
            T("CoinsText", R(0, 0.5, 82, 0, 176, 60, pivot=(0, 0.5)), " 500", 36, GOLD, "middleLeft", item=False,
              animations=[pulse(0.25, 0.3, self_start=False)]),
        ], image=panel_look("#0B1228D0", radius=39, border=3, edge="#FFD23F90", raycast=False)),
        Button("Settings", R(1, 0.5, -28, 0, 84, 84, pivot=(1, 0.5)), icon="settings", icon_size=50,
               color=BLUE, dark=BLUE_DARK, radius=42),
    ], anim="down", delay=0.0)

    title = Group("Title", R(0.5, 1, 0, -320, 660, 250), [
        E("Ball", R(0.5, 1, 0, -6, 96, 96, pivot=(0.5, 1)),
          image={"shape": "circle", "color": ORANGE_DARK, "gradient": ORANGE, "border": 4,
                 "borderColor": "#3A1A00", "raycastTarget": False},
          animations=[pulse(0.05, 1.4)]),
        # A 100 px line is 118 px tall in the UI font: the rect holds the whole line.
        T("Logo", R(0.5, 0.5, 0, -22, 660, 124), "HOOPVANE", 100, ORANGE, item=False,
          outline={"color": "#1A0C00", "distance": [3, -3]}, shadow={"color": "#00000080", "distance": [0, -8]}),
        E("TaglinePill", R(0.5, 0, 0, 10, 380, 52, pivot=(0.5, 0)), [
            T("Tagline", S(w=-24, h=-8), "Flick. Shoot. Score.", 30, WHITE, bold=False, item=False)],
          image={"shape": "roundedRect", "radius": 26, "color": "#0A1430C8", "raycastTarget": False}),
    ], anim="pop", delay=0.05, ls=R(0.27, 0.62, 0, 0, 660, 250, scale=0.9))

    modes = Group("Modes", R(0.5, 0.5, 0, -60, 600, 330), [
        Button("Arcade", R(0.5, 1, 0, 0, 560, 145, pivot=(0.5, 1)), color=ORANGE, dark=ORANGE_DARK, icon="play",
               icon_size=64, icon_rect=R(0, 0.5, 70, 0, 64, 64), label=None, radius=36,
               extra=[T("ArcadeLabel", R(0, 0.5, 128, 18, 400, 64, pivot=(0, 0.5)), "ARCADE", 48, WHITE,
                        "middleLeft", item=False),
                      T("ArcadeInfo", R(0, 0.5, 130, -32, 400, 40, pivot=(0, 0.5)), "5 balls, keep the streak",
                        24, "#FFE8D0", "middleLeft", bold=False, item=False)],
               animations=[pulse(0.035, 1.3)]),
        Button("TimeAttack", R(0.5, 0, 0, 0, 560, 145, pivot=(0.5, 0)), color=BLUE, dark=BLUE_DARK, icon="resume",
               icon_size=64, icon_rect=R(0, 0.5, 70, 0, 64, 64), label=None, radius=36,
               extra=[T("TimeLabel", R(0, 0.5, 128, 18, 400, 64, pivot=(0, 0.5)), "TIME ATTACK", 48, WHITE,
                        "middleLeft", item=False),
                      T("TimeInfo", R(0, 0.5, 130, -32, 400, 40, pivot=(0, 0.5)), "60 seconds, goals add time",
                        24, "#DDE8FF", "middleLeft", bold=False, item=False)],
               animations=[pulse(0.035, 1.3)]),
    ], anim="up", delay=0.1, ls=R(0.73, 0.58, 0, 0, 600, 330, scale=0.9))

    def tile(name, label, icon, color, dark, x, label_name=None, anims=(), drawn=None):
        """A big tile: an icon over its caption; `drawn` is an icon made of shapes instead."""
        b = Button(name, R(0.5, 0.5, x, 0, 196, 170), color=color, dark=dark, icon=None if drawn else icon,
                   icon_size=64, icon_rect=R(0.5, 1, 0, -56, 64, 64), label=label, size=28,
                   label_rect=R(0.5, 0, 0, 30, 184, 52), label_name=label_name, radius=30,
                   animations=list(anims))
        if drawn:
            b["children"].insert(0, E(name + "Icon", R(0.5, 1, 0, -56, 72, 72), drawn))
        return b

    def shape(n, rect, **img):
        img.setdefault("raycastTarget", False)
        return E(n, rect, image=img)

    # A shopping bag: a handle over a body with a coin on it.
    bag = [shape("Handle", R(0.5, 1, 0, -2, 38, 38, pivot=(0.5, 1)), icon="ring", color=WHITE),
           shape("Body", R(0.5, 0, 0, 2, 62, 50, pivot=(0.5, 0)), shape="roundedRect", radius=10, color=WHITE),
           shape("Coin", R(0.5, 0, 0, 14, 26, 26, pivot=(0.5, 0)), icon="coin", color=PURPLE_DARK)]
    # A video screen with a play mark: free coins come from watching one.
    video = [shape("Screen", R(0.5, 0.5, 0, 4, 70, 50), shape="roundedRect", radius=10, color=WHITE),
             shape("Play", R(0.5, 0.5, 2, 4, 28, 28), icon="play", color="#E08A00"),
             shape("Stand", R(0.5, 0.5, 0, -28, 30, 8), shape="roundedRect", radius=4, color=WHITE)]

    tiles = Group("Tiles", R(0.5, 0, 0, 250, 640, 170), [
        tile("Store", "Store", "coins", PURPLE, PURPLE_DARK, -216, anims=[pulse(0.04, 1.2)], drawn=bag),
        tile("Claim", " Free Coins ", "gift", "#FFC21F", "#E08A00", 0, label_name="ClaimText",
             anims=[pulse(0.06, 0.9)], drawn=video),
        tile("DailyRewards", "Rewards", "reward", GREEN, GREEN_DARK, 216),
    ], anim="up", delay=0.16, ls=R(0.27, 0, 0, 215, 640, 170, scale=0.85))

    def round_button(name, icon, x, caption, color=NAVY2, dark=INK):
        b = Button(name, R(0.5, 0.5, x, 22, 88, 88), icon=icon, icon_size=46, color=color, dark=dark, radius=44)
        b["children"].append(T(name + "Caption", R(0.5, 0, 0, -20, 120, 30, pivot=(0.5, 0.5)), caption, 20, MUTED,
                               item=False))
        return b

    bottom = Group("BottomBar", S(0, 0, 1, 0, h=150, pivot=(0.5, 0)), [
        round_button("Achievements", "star", -180, "Awards"),
        round_button("LeaderBoard", "leaderboard", -60, "Ranks"),
        round_button("MoreGames", "add", 60, "More"),
        round_button("Credits", "heart", 180, "Credits"),
        Button("BackToMenu", R(1, 0.5, -28, 0, 96, 96, pivot=(1, 0.5)), icon="close", icon_size=46, color=RED,
               dark=RED_DARK, radius=48),
    ], anim="up", delay=0.22)

    vignette_top = E("ShadeTop", S(0, 1, 1, 1, h=320, pivot=(0.5, 1)),
                     image={"color": "#0A143000", "gradient": "#0A1430C0", "raycastTarget": False})
    vignette_bottom = E("ShadeBottom", S(0, 0, 1, 0, h=520, pivot=(0.5, 0)),
                        image={"color": "#0A1430E0", "gradient": "#0A143000", "raycastTarget": False})
    fields = {
        "_TeCoins": "TopBar/CoinsPill/CoinsText",
        "_TeClaimText": "Tiles/Claim/ClaimText",
        "_ClaimButton": "Tiles/Claim",
        "_SpClaimState": {"highlighted": "", "pressed": "claim_yellow_pressed", "selected": "", "disabled": ""},
        "_claimGreenN": "claim_green", "_claimGreenP": "claim_green_pressed",
        "_claimYellowN": "claim_yellow", "_claimYellowP": "claim_yellow_pressed",
        "_ClaimGreenColor": GREEN, "_ClaimYellowColor": "#FFC21F",
        "_GoMoreGames": "BottomBar/MoreGames", "_GoAchiveBtn": "BottomBar/Achievements",
        "_GoLeaderBtn": "BottomBar/LeaderBoard", "_BackToMenuBtn": "BottomBar/BackToMenu",
        "_AWCArcade": "Modes/Arcade", "_AWCTime": "Modes/TimeAttack", "_AWCShop": "Tiles/Store",
        "_AWCFreeCoins": "Tiles/Claim",
    }
    return screen("MainMenu_Android", "MainMenuScript", MAIN,
                  [vignette_top, vignette_bottom, top, title, modes, tiles, bottom], fields)


# ---- pause ----------------------------------------------------------------------------------


def pause():
    rows = [stat_row("Fired", "Balls Fired", -170, "FiredValue"),
            stat_row("Missed", "Missed", -244, "MissedValue"),
            stat_row("Baskets", "Baskets", -318, "BasketsValue"),
            stat_row("Streak", "Best Streak", -392, "StreakValue"),
            stat_row("Bonus", "Bonus Shots", -466, "BonusValue")]
    buttons = [
        Button("Continue", R(0.5, 0, 0, 250, 480, 110), "Continue", 40, GREEN, GREEN_DARK, anim="pop", delay=0.12,
               icon="play", icon_size=48, icon_rect=R(0, 0.5, 60, 0, 48, 48), label_rect=S(0, 0, 1, 1, w=-120, x=30)),
        Button("Restart", R(0.5, 0, -124, 96, 232, 96), "Restart", 32, ORANGE, ORANGE_DARK, anim="pop", delay=0.18),
        Button("Mainmenu", R(0.5, 0, 124, 96, 232, 96), "Menu", 32, BLUE, BLUE_DARK, anim="pop", delay=0.22),
    ]
    card = Group("Card", R(0.5, 0.5, 0, 0, 600, 860), [
        E("Badge", R(0.5, 1, 0, 36, 120, 120, pivot=(0.5, 0.5)), [
            E("BadgeIcon", R(0.5, 0.5, 0, 0, 64, 64), image={"icon": "pause", "color": WHITE, "raycastTarget": False})],
          image={"shape": "circle", "color": ORANGE_DARK, "gradient": ORANGE, "border": 5, "borderColor": NAVY,
                 "raycastTarget": False}),
        card_title("PAUSED", y=-88), *rows, *buttons,
    ], anim="pop", image=panel_look(), ls=R(0.5, 0.5, 0, -40, 600, 860, scale=0.72))
    fields = {"_TeTotalBalls": "Card/Fired/FiredValue", "_TeWastedBalls": "Card/Missed/MissedValue",
              "_TeBasket": "Card/Baskets/BasketsValue", "_TeCombos": "Card/Streak/StreakValue",
              "_Tebonus": "Card/Bonus/BonusValue"}
    # Over the pop-ups of play (a score pop-up may still be leaving when the game pauses).
    return screen("Pause", "GamePause", POPUP + 5, [Dim(), card], fields)


# ---- revive ---------------------------------------------------------------------------------


def revive():
    def option(side, x):
        return E(side + "Option", R(0.5, 0.5, x, -40, 250, 330), [],
                 image={"shape": "roundedRect", "radius": 26, "color": "#FFFFFF12", "border": 2,
                        "borderColor": "#FFFFFF30", "raycastTarget": False})

    content = E("Content", FULL, [
        card_title("CONTINUE?", y=-76),
        T("Subtitle", R(0.5, 1, 0, -140, 540, 44), "Keep your score and streak", 28, MUTED, bold=False, item=False),
        option("Buy", -140), option("Video", 140),
        # What a revive gives, per mode and offer (the screen shows the pair of the mode in play).
        T("ArcadeLeft", R(0.5, 0.5, -140, 70, 230, 60), "+2 Balls", 38, GOLD, anim="pop", delay=0.0),
        T("TimeLeft", R(0.5, 0.5, -140, 70, 230, 60), "+10 Sec", 38, GOLD, anim="pop", delay=0.0),
        T("ArcadeRight", R(0.5, 0.5, 140, 70, 230, 60), "+2 Balls", 38, GOLD, anim="pop", delay=0.0),
        T("TimeRight", R(0.5, 0.5, 140, 70, 230, 60), "+10 Sec", 38, GOLD, anim="pop", delay=0.0),
        Button("Buy", R(0.5, 0.5, -140, -90, 226, 150), color=ORANGE, dark=ORANGE_DARK, radius=28, anim="pop",
               extra=[E("PriceIcon", R(0.5, 1, -46, -40, 44, 44), image={"icon": "coin", "color": GOLD,
                                                                        "raycastTarget": False}),
                      T("Price", R(0.5, 1, 26, -40, 110, 50), " 100", 36, WHITE, "middleLeft", item=False),
                      T("BuyCaption", R(0.5, 0, 0, 34, 200, 48), "Use Coins", 28, WHITE, item=False)]),
        Button("Watch", R(0.5, 0.5, 140, -90, 226, 150), color=GREEN, dark=GREEN_DARK, radius=28, anim="pop",
               extra=[E("VideoIcon", R(0.5, 1, 0, -42, 52, 52), image={"icon": "play", "color": WHITE,
                                                                      "raycastTarget": False}),
                      T("VideoCaption", R(0.5, 0, 0, 34, 200, 48), "Watch Video", 28, WHITE, item=False)]),
        T("Hint", R(0.5, 0, 0, 70, 540, 40), "Tap X to end the game", 24, MUTED, bold=False, item=False),
        close_button(),
    ], item="Panel", image=panel_look())
    # The offer opens in its final look (it plays no entry of its own); its content pops by
    # itself, inside the card whose animator turns it with the screen.
    content["animations"] = [{"type": "AnimationWithCurves_UI", "_ModifyProperty": "Scale",
                              "_Xcurve": [[0, -0.35, 0, 2.5], [0.22, 0.04, 0, 0], [0.34, 0, 0, 0]],
                              "_Ycurve": [[0, -0.35, 0, 2.5], [0.22, 0.04, 0, 0], [0.34, 0, 0, 0]],
                              "_Zcurve": [[0, 0], [0.34, 0]]}]
    card = Group("Card", R(0.5, 0.5, 0, 0, 620, 780), [content], anim="pop",
                 ls=R(0.5, 0.5, 0, 0, 620, 780, scale=0.84))
    fields = {"_BuWatchVideo": "Card/Content/Watch", "_WatchVideoImg": "Card/Content/Watch/VideoIcon",
              "_TeWatchVideo": "Card/Content/Watch/VideoCaption", "_TeArcadeLeftText": "Card/Content/ArcadeLeft",
              "_TeArcadeRightText": "Card/Content/ArcadeRight", "_TeTimeLeftText": "Card/Content/TimeLeft",
              "_TeTimeRightText": "Card/Content/TimeRight", "_TeCoins": "Card/Content/Buy/Price", "_TeBuyCoins": "Card/Content/Buy/BuyCaption",
              "mColor": "#8A93A8A0"}
    return screen("Revive", "Revive", POPUP, [Dim(), card], fields, entry_look_is_template=True)


def no_coin_popup():
    card = Group("Card", R(0.5, 0.5, 0, 0, 580, 250), [
        E("Icon", R(0, 0.5, 70, 0, 96, 96), image={"icon": "coins", "color": GOLD, "raycastTarget": False}),
        T("Message", R(0, 0.5, 140, 28, 410, 60, pivot=(0, 0.5)), "Not enough coins!", 38, WHITE, "middleLeft",
          item=False),
        T("Detail", R(0, 0.5, 140, -34, 410, 44, pivot=(0, 0.5)), "Play on to earn more", 26, MUTED, "middleLeft",
          bold=False, item=False),
    ], anim="pop", image=panel_look(color="#2A1430", edge=RED), ls=R(0.5, 0.5, 0, 0, 580, 250, scale=0.9))
    return screen("NoCoinPopup", "NoCoinPopup", TOAST, [card])


# ---- game over ------------------------------------------------------------------------------


def gameover():
    header = Group("Header", S(0, 1, 1, 1, h=300, pivot=(0.5, 1)), [
        T("GameOverTitle", R(0.5, 1, 0, -150, 520, 90), " Out Of Balls ! ", 56, ORANGE, item=False,
          outline={"color": "#1A0C00", "distance": [3, -3]}),
        # A new best: under the title in portrait; in landscape over the score card, clear of the
        # bonus panel on the right.
        Group("HighScore", R(0.5, 1, 0, -230, 560, 56), [
            T("HighScoreText", S(), "", 40, GOLD, item=False, animations=[pulse(0.06, 0.8)]),
        ], anim="pop", delay=0.3, ls=R(0.27, 1, 0, -230, 560, 56)),
        E("HighScoreParticle", R(0.5, 1, 0, -150, 620, 90), [
            E("Star1", R(0, 0.5, 24, 0, 48, 48), image={"icon": "star", "color": GOLD, "raycastTarget": False},
              animations=[spin(-180)]),
            E("Star2", R(1, 0.5, -24, 0, 48, 48), image={"icon": "star", "color": GOLD, "raycastTarget": False},
              animations=[spin(180)]),
        ], active=False),
        E("CoinsPill", R(1, 1, -24, -22, 240, 70, pivot=(1, 1)), [
            E("CoinIcon", R(0, 0.5, 38, 0, 52, 52), image={"icon": "coin", "color": GOLD, "raycastTarget": False}),
            T("CoinsText", R(0, 0.5, 74, 0, 156, 56, pivot=(0, 0.5)), " 0", 34, GOLD, "middleLeft", item=False,
              animations=[pulse(0.3, 0.25, self_start=False)]),
        ], image=panel_look("#0B1228D0", radius=35, border=3, edge="#FFD23F90", raycast=False)),
    ], anim="down")

    score = Group("ScoreCard", R(0.5, 0.5, 0, 178, 620, 330), [
        T("ScoreLabel", R(0.5, 1, 0, -44, 300, 44), "SCORE", 30, MUTED, item=False),
        T("ScoreValue", R(0.5, 1, 0, -116, 560, 108), " 0", 88, WHITE, item=False),
        E("BestRow", R(0.5, 0, -80, 100, 380, 56), [
            E("BestIcon", R(0, 0.5, 24, 0, 44, 44), image={"icon": "trophy", "color": GOLD, "raycastTarget": False}),
            T("BestLabel", R(0, 0.5, 56, 0, 140, 50, pivot=(0, 0.5)), "BEST", 28, MUTED, "middleLeft", item=False),
            T("BestValue", R(0, 0.5, 200, 0, 170, 50, pivot=(0, 0.5)), " 0", 36, GOLD, "middleLeft", item=False),
        ]),
        E("GainedRow", R(0.5, 0, -80, 40, 380, 56), [
            E("GainedIcon", R(0, 0.5, 24, 0, 44, 44), image={"icon": "coin", "color": GOLD, "raycastTarget": False}),
            T("GainedLabel", R(0, 0.5, 56, 0, 140, 50, pivot=(0, 0.5)), "EARNED", 26, MUTED, "middleLeft",
              item=False),
            T("GainedValue", R(0, 0.5, 200, 0, 170, 50, pivot=(0, 0.5)), " 0", 36, GOLD, "middleLeft", item=False),
        ]),
        Button("Info", R(1, 0, -34, 40, 150, 116, pivot=(1, 0)), "Details", 26, NAVY2, INK, icon="add", icon_size=40,
               icon_rect=R(0.5, 1, 0, -36, 40, 40), label_rect=R(0.5, 0, 0, 24, 140, 40), radius=24),
        E("SatsBadge", R(0, 1, 30, -30, 84, 84, pivot=(0, 1)), [
            E("SatsIcon", R(0.5, 0.5, 0, 0, 60, 60), image={"icon": "sats", "color": GOLD, "raycastTarget": False})],
          image={"shape": "circle", "color": "#2A2050", "border": 3, "borderColor": GOLD, "raycastTarget": False},
          active=False, animations=[pulse(0.1, 0.9)]),
    ], anim="pop", delay=0.08, image=panel_look(), ls=R(0.27, 0.42, 0, 0, 620, 330, scale=0.95))

    def tier(n, amount, threshold, caption_name, amount_name):
        return E("Tier%d" % n, R(threshold, 1, 0, 6, 104, 104, pivot=(0.5, 0)), [
            T(amount_name, R(0.5, 0.5, 0, 12, 100, 44), "+%d" % amount, 28 if amount >= 100 else 32, WHITE, item=False),
            T(caption_name, R(0.5, 0.5, 0, -22, 96, 28), "coins", 20, MUTED, bold=False, item=False),
        ], image={"shape": "circle", "color": NAVY2, "border": 3, "borderColor": PANEL_EDGE, "raycastTarget": False},
            animations=[pulse(0.14, 0.6, self_start=False)])

    bar = E("BonusSlider", R(0.5, 0, 0, 60, 560, 34), [
        E("Fill", S(), image={"shape": "roundedRect", "radius": 17, "color": ORANGE_DARK, "gradient": GOLD,
                              "gradientDirection": "horizontal", "raycastTarget": False}),
        E("BarGlow", S(w=16, h=16), image={"shape": "roundedRect", "radius": 24, "color": "#FFD23F40",
                                           "raycastTarget": False}, active=False),
        E("Handle", S(0, 0, 0, 1, w=44, h=24), [
            E("BarStar", R(0.5, 0.5, 0, 0, 56, 56), image={"icon": "star", "color": GOLD, "raycastTarget": False},
              active=False, animations=[spin(-200)])]),
        tier(1, 20, 0.0833, "Coins1", "Bonus2"),
        tier(2, 40, 0.3333, "Coins2", "Bonus3"),
        tier(3, 80, 0.5833, "Coins3", "Bonus4"),
        tier(4, 200, 0.8333, "Coins4", "Bonus5"),
    ], image={"shape": "roundedRect", "radius": 17, "color": "#0B1228", "border": 2, "borderColor": "#FFFFFF30"},
        slider={"value": 0, "fillRect": "BonusPanel/BonusSlider/Fill", "handleRect": "BonusPanel/BonusSlider/Handle",
                "interactable": False, "transition": "none"})
    bonus = Group("BonusPanel", R(0.5, 0.5, 0, -142, 640, 250), [
        T("BonusLabel", R(0.5, 1, 0, -36, 560, 44), "SCORE BONUS", 30, MUTED, item=False), bar,
    ], anim="pop", delay=0.14, image=panel_look(), ls=R(0.73, 0.56, 0, 0, 640, 240, scale=0.85))

    flying = T("MoveScoreBonus", R(0.5, 0.5, 0, 0, 140, 56), "+20", 40, GOLD, item=False, active=False)

    buttons = Group("Buttons", R(0.5, 0, 0, 205, 640, 250), [
        Button("Retry", R(0.5, 1, -160, 0, 300, 120, pivot=(0.5, 1)), "Retry", 40, ORANGE, ORANGE_DARK, radius=32,
               animations=[pulse(0.04, 1.2)]),
        Button("MainMenu", R(0.5, 1, 160, 0, 300, 120, pivot=(0.5, 1)), "Menu", 40, BLUE, BLUE_DARK, radius=32,
               icon="home", icon_size=44, icon_rect=R(0, 0.5, 56, 0, 44, 44), label_rect=S(w=-80, x=24),
               animations=[pulse(0.03, 1.4)]),
        Button("Share", R(0.5, 0, -60, 0, 100, 100), icon="forward", icon_size=48, color=GREEN, dark=GREEN_DARK,
               radius=50, animations=[pulse(0.05, 1.6)]),
        Button("LeaderBoard", R(0.5, 0, 60, 0, 100, 100), icon="leaderboard", icon_size=48, color=PURPLE,
               dark=PURPLE_DARK, radius=50, animations=[pulse(0.05, 1.6)]),
    ], anim="up", delay=0.2, ls=R(0.73, 0, 0, 165, 640, 280, scale=0.8))

    details = E("GameDetails", FULL, [
        E("DetailsCard", R(0.5, 0.5, 0, 0, 560, 560), [
            card_title("DETAILS", y=-60, size=46),
            stat_row("Fired", "Balls Fired", -140, "FiredValue"),
            stat_row("Missed", "Missed", -214, "MissedValue"),
            stat_row("Baskets", "Baskets", -288, "BasketsValue"),
            stat_row("Streak", "Best Streak", -362, "StreakValue"),
            Button("Details_Button", R(0.5, 0, 0, 50, 260, 90), "Close", 32, BLUE, BLUE_DARK),
        ], image=panel_look()),
    ], image={"color": DIM, "raycastTarget": True}, active=False)

    backdrop = E("Backdrop", FULL, image={"color": "#0A1430E8", "gradient": "#1A2E66E8", "raycastTarget": True})
    fields = {
        "_TeGamoOverTitle": "Header/GameOverTitle", "_TeTotalBalls": "GameDetails/DetailsCard/Fired/FiredValue",
        "_TeWastedBalls": "GameDetails/DetailsCard/Missed/MissedValue",
        "_TeBasket": "GameDetails/DetailsCard/Baskets/BasketsValue",
        "_TeCombos": "GameDetails/DetailsCard/Streak/StreakValue", "_TeScore": "ScoreCard/ScoreValue",
        "_TeCoins": "Header/CoinsPill/CoinsText", "_TeCoinsGained": "ScoreCard/GainedRow/GainedValue",
        "_TeBestScore": "ScoreCard/BestRow/BestValue", "_HighScoreText": "Header/HighScore/HighScoreText",
        "_BonusScoreSlider": "BonusPanel/BonusSlider", "_GoBarParticle": "BonusPanel/BonusSlider/BarGlow",
        "_GoBarStarParticle": "BonusPanel/BonusSlider/Handle/BarStar",
        "_GoHighScoreParticle": "Header/HighScoreParticle", "SatsANim": "ScoreCard/SatsBadge",
        "_AwUI20Coins": "BonusPanel/BonusSlider/Tier1", "_AwUI40Coins": "BonusPanel/BonusSlider/Tier2",
        "_AwUI80Coins": "BonusPanel/BonusSlider/Tier3", "_AwUI200Coins": "BonusPanel/BonusSlider/Tier4",
        "_TeScoreBonus2": "BonusPanel/BonusSlider/Tier1/Bonus2", "_TeScoreBonus3": "BonusPanel/BonusSlider/Tier2/Bonus3",
        "_TeScoreBonus4": "BonusPanel/BonusSlider/Tier3/Bonus4", "_TeScoreBonus5": "BonusPanel/BonusSlider/Tier4/Bonus5",
        "_TeCoins1": "BonusPanel/BonusSlider/Tier1/Coins1", "_TeCoins2": "BonusPanel/BonusSlider/Tier2/Coins2",
        "_TeCoins3": "BonusPanel/BonusSlider/Tier3/Coins3", "_TeCoins4": "BonusPanel/BonusSlider/Tier4/Coins4",
        "_TeMoveScoreBonus1": "MoveScoreBonus",
        "_AWCHighScore": "Header/HighScore/HighScoreText", "_AWCMainMenu": "Buttons/MainMenu", "_AWCRetry": "Buttons/Retry",
        "_AWCShare": "Buttons/Share", "_AwcLeaderBoard": "Buttons/LeaderBoard",
        "_GoGameDetails": "GameDetails", "_ShareButton": "Buttons/Share", "_BtnLeaderBoard": "Buttons/LeaderBoard",
    }
    return screen("Gameover", "GameoverScript", MAIN, [backdrop, header, score, bonus, buttons, flying, details], fields)


# ---- loading, credits, settings, current selection, splash ----------------------------------


def spinner(name, rect):
    return E(name, rect, [
        E(name + "Ring", S(), image={"shape": "circle", "color": "#FFFFFF00", "border": 8,
                                    "borderColor": "#FFFFFF30", "raycastTarget": False}),
        E(name + "Arc", S(), image={"shape": "circle", "color": "#FFFFFF00", "border": 8, "borderColor": ORANGE,
                                   "fill": {"method": "radial360", "amount": 0.3, "origin": "top"},
                                   "raycastTarget": False}, animations=[spin(-360)]),
    ])


def loading():
    back = E("Backdrop", FULL, anim="fade", time=0.2, item="Image",
             image={"color": NAVY, "gradient": "#1A2E66", "raycastTarget": True})
    body = Group("Body", R(0.5, 0.5, 0, 0, 500, 300), [
        spinner("Spinner", R(0.5, 1, 0, -60, 120, 120)),
        T("LoadingText", R(0.5, 0, 0, 50, 460, 60), "Loading...", 40, WHITE, item=False),
    ], anim="pop", delay=0.05)
    return screen("LoadingCanvas", "LoadingCanvasScript", LOADING, [back, body])


def credits():
    lines = [("Hoopvane", 44, ORANGE, True), ("A flick basketball game", 28, MUTED, False),
             ("Game Design & Code", 30, WHITE, True), ("The Hoopvane team", 28, MUTED, False),
             ("Engine", 30, WHITE, True), ("Our own, with Bullet physics", 28, MUTED, False),
             ("Art & Sound", 30, WHITE, True), ("Made by code", 28, MUTED, False),
             ("Font", 30, WHITE, True), ("DejaVu Sans", 28, MUTED, False)]
    kids = [card_title("CREDITS")]
    y = -160
    for i, (s, size, col, bold) in enumerate(lines):
        kids.append(T("Line%d" % i, R(0.5, 1, 0, y, 540, size + 16), s, size, col, bold=bold, item=False))
        y -= 56 if i % 2 else 48
        if i % 2:
            y -= 14
    kids.append(T("Thanks", R(0.5, 0, 0, 190, 540, 48), "Thanks for playing!", 32, GOLD, item=False))
    kids.append(Button("Back", R(0.5, 0, 0, 78, 280, 96), "Back", 36, BLUE, BLUE_DARK, anim="pop", delay=0.15))
    card = Group("Card", R(0.5, 0.5, 0, 0, 620, 1000), kids, anim="pop", image=panel_look(),
                 ls=R(0.5, 0.5, 0, 0, 620, 1000, scale=0.68))
    return screen("CreditsPage", "CreditsPage", POPUP, [Dim(), card])


def music_note(name):
    """A quaver drawn from shapes: a head, a stem and a flag."""
    img = lambda **k: dict(k, raycastTarget=False)
    return E(name, R(0, 0.5, 30, 0, 52, 52), [
        E("Head", R(0.5, 0.5, -8, -14, 24, 20), image=img(shape="circle", color=ORANGE)),
        E("Stem", R(0.5, 0.5, 3, 4, 6, 40), image=img(shape="roundedRect", radius=3, color=ORANGE)),
        E("Flag", dict(R(0.5, 0.5, 10, 18, 16, 6), rotation=[0, 0, -35]),
          image=img(shape="roundedRect", radius=3, color=ORANGE)),
    ])


def slider_row(name, label, icon, y, path):
    art = music_note(name + "Icon") if icon == "music" else \
        E(name + "Icon", R(0, 0.5, 30, 0, 52, 52), image={"icon": icon, "color": ORANGE, "raycastTarget": False})
    return E(name + "Row", R(0.5, 1, 0, y, 540, 100), [
        art,
        T(name + "Label", R(0, 0.5, 70, 24, 300, 44, pivot=(0, 0.5)), label, 30, WHITE, "middleLeft", item=False),
        E(name + "Slider", R(0, 0.5, 74, -22, 440, 28, pivot=(0, 0.5)), [
            E("Fill", S(), image={"shape": "roundedRect", "radius": 14, "color": ORANGE_DARK, "gradient": ORANGE,
                                  "gradientDirection": "horizontal", "raycastTarget": False}),
            E("Handle", S(0, 0, 0, 1, w=48, h=20), [
                E("Knob", R(0.5, 0.5, 0, 0, 48, 48), image={"shape": "circle", "color": WHITE, "border": 3,
                                                            "borderColor": ORANGE, "raycastTarget": False})]),
        ], image={"shape": "roundedRect", "radius": 14, "color": "#0B1228", "border": 2, "borderColor": "#FFFFFF30"},
            slider={"value": 1, "fillRect": path + "/Fill", "handleRect": path + "/Handle", "transition": "none"}),
    ])


def settings(name, with_mic):
    kids = [card_title("SETTINGS"),
            slider_row("Sound", "Sound", "sound", -175, "Card/SoundRow/SoundSlider"),
            slider_row("Music", "Music", "music", -295, "Card/MusicRow/MusicSlider")]
    kids.append(T("ShadowText", R(0.5, 1, -120, -410, 240, 50), "Shadows", 30, WHITE, "middleLeft", item=False))
    kids.append(E("ShadowObjects", R(0.5, 1, 130, -410, 240, 70), [
        Button("Shadow", S(), label=None, color=NAVY2, dark=INK, radius=35, extra=[
            T("ImgLeft", R(0.5, 0.5, 0, 0, 200, 56), "On", 30, GREEN, item=False),
            T("ImgRight", R(0.5, 0.5, 0, 0, 200, 56), "Off", 30, MUTED, item=False)]),
    ]))
    y = -400
    if with_mic:
        kids.append(T("MicLabel", R(0.5, 1, 0, y, 540, 44), "Sound recognition", 30, WHITE, item=False))
        mark = lambda n: dict(E(n, R(1, 1, -8, -8, 34, 34, pivot=(1, 1)), [
            E(n + "Icon", R(0.5, 0.5, 0, 0, 22, 22), image={"icon": "check", "color": GREEN_DARK, "raycastTarget": False})],
            image={"shape": "circle", "color": WHITE, "raycastTarget": False}), active=False)
        kids.append(Button("OptOutOn", R(0.5, 1, -120, y - 90, 220, 84), "On", 32, GREEN, GREEN_DARK,
                           extra=[mark("OnMark")]))
        kids.append(Button("OptOutOff", R(0.5, 1, 120, y - 90, 220, 84), "Off", 32, RED, RED_DARK,
                           extra=[mark("OffMark")]))
        y -= 190
    kids.append(Button("PrivacyPolicy", R(0.5, 0, 0, 190, 400, 84), "Privacy Policy", 30, NAVY2, INK))
    kids.append(Button("Back", R(0.5, 0, 0, 76, 280, 96), "Done", 36, BLUE, BLUE_DARK, anim="pop", delay=0.15))
    height = 820 if with_mic else 640
    card = Group("Card", R(0.5, 0.5, 0, 0, 620, height), kids, anim="pop", image=panel_look(),
                 ls=R(0.5, 0.5, 0, 0, 620, height, scale=0.75 if with_mic else 0.9))
    fields = {"_SFXSlider": "Card/SoundRow/SoundSlider", "_MusicSlider": "Card/MusicRow/MusicSlider",
              "_ImgLeft": "Card/ShadowObjects/Shadow/ImgLeft", "_ImgRight": "Card/ShadowObjects/Shadow/ImgRight",
              "ShadowText": "Card/ShadowText", "ShadowObjects": "Card/ShadowObjects",
              "_PrivacyPolicySite": "https://www.tolvric.com"}
    return screen(name, "SettingsScript", SUB, [Dim(), card], fields)


def current_selection():
    # The real ball and shooter in use, in model views; the caption and the Change button sit
    # under the view, inside the card.
    def choice(name, label, models, camera, x, button):
        return E(name, R(0.5, 0.5, x, 6, 250, 404), [
            E(name + "Floor", R(0.5, 1, 0, -186, 170, 40), image={"shape": "circle", "color": "#FFFFFF14",
                                                                  "raycastTarget": False}),
            E(name + "View", R(0.5, 1, 0, -8, 234, 226, pivot=(0.5, 1)), modelView={"camera": camera, "models": models}),
            T(name + "Label", R(0.5, 0, 0, 128, 230, 44), label, 30, WHITE, item=False),
            Button(button, R(0.5, 0, 0, 20, 200, 72, pivot=(0.5, 0)), "Change", 28, BLUE, BLUE_DARK),
        ], image={"shape": "roundedRect", "radius": 26, "color": "#1E2D5C", "border": 2, "borderColor": "#FFFFFF30",
                  "raycastTarget": False})

    shooter = [{"name": "Display", "model": "ShopShooter", "chosen": True, "clip": "Idle", "rotation": [0, 200, 0]}]
    ball = [{"name": "Display", "model": "DisplayBall", "chosen": True, "spin": 70}]
    card = Group("Card", R(0.5, 0.5, 0, 0, 620, 760), [
        card_title("READY?"),
        T("Subtitle", R(0.5, 1, 0, -132, 540, 40), "Your shooter and ball", 28, MUTED, bold=False, item=False),
        choice("Shooter", "Shooter", shooter, {"position": [0, 1.0, -4.6], "target": [0, 0.92, 0], "fieldOfView": 27},
               -140, "Player_Change"),
        choice("BallChoice", "Ball", ball, {"position": [0, 0.62, -2.7], "target": [0, 0.5, 0], "fieldOfView": 28},
               140, "Ball_Change"),
        Button("Next", R(0.5, 0, 0, 92, 400, 110), "Play", 44, GREEN, GREEN_DARK, icon="play", icon_size=48,
               icon_rect=R(0, 0.5, 60, 0, 48, 48), anim="pop", delay=0.12),
        Button("Back", R(0, 1, 24, -24, 84, 84, pivot=(0, 1)), icon="back", icon_size=44, color=NAVY2, dark=INK,
               radius=42),
    ], anim="pop", image=panel_look(), ls=R(0.5, 0.5, 0, 0, 620, 760, scale=0.86))
    return screen("CurrentSelection", "CurrentSelectionScript", SUB, [Dim(), card])


# ---- desktop stand-ins for the native side ---------------------------------------------------


def achievements_panel():
    rows = []
    for i in range(10):
        y = -10 - i * 78
        rows.append(E("Row%d" % (i + 1), R(0.5, 1, 0, y, 560, 70, pivot=(0.5, 1)), [
            E("Badge", R(0, 0.5, 30, 0, 50, 50), [
                dict(E("Check", R(0.5, 0.5, 0, 0, 30, 30), image={"icon": "check", "color": WHITE,
                                                                  "raycastTarget": False}), active=False)],
              image={"shape": "circle", "color": "#0A1430", "border": 3, "borderColor": GOLD, "raycastTarget": False}),
            T("Title", R(0, 1, 70, -4, 370, 36, pivot=(0, 1)), "", 24, WHITE, "middleLeft", item=False),
            T("Progress", R(1, 1, -6, -4, 120, 36, pivot=(1, 1)), "", 22, GOLD, "middleRight", item=False),
            E("Bar", R(0, 0, 70, 10, 484, 14, pivot=(0, 0)), [
                E("Fill", S(), image={"shape": "roundedRect", "radius": 7, "color": ORANGE_DARK, "gradient": GOLD,
                                      "gradientDirection": "horizontal", "raycastTarget": False,
                                      "fill": {"method": "horizontal", "amount": 0, "origin": "left"}})],
              image={"shape": "roundedRect", "radius": 7, "color": "#0A1430", "raycastTarget": False}),
        ]))
    card = Group("Card", R(0.5, 0.5, 0, 0, 620, 1040), [
        card_title("ACHIEVEMENTS", y=-60, size=48),
        T("Summary", R(0.5, 1, 0, -116, 540, 40), "", 26, MUTED, bold=False, item=False),
        E("List", R(0.5, 1, 0, -150, 560, 790, pivot=(0.5, 1)), rows),
        close_button(),
    ], anim="pop", image=panel_look(), ls=R(0.5, 0.5, 0, 0, 620, 1040, scale=0.66))
    return screen("AchievementsPanel", "AchievementsPanel", POPUP + 2, [Dim(), card])


def leaderboard_offline():
    card = Group("Card", R(0.5, 0.5, 0, 0, 600, 460), [
        E("Trophy", R(0.5, 1, 0, -90, 110, 110), image={"icon": "trophy", "color": GOLD, "raycastTarget": False}),
        card_title("LEADERBOARD", y=-184, size=46),
        T("Offline", R(0.5, 1, 0, -248, 540, 48), "You are offline", 34, WHITE, item=False),
        T("Detail", R(0.5, 1, 0, -306, 540, 70), "The tournament boards open when the game is online.", 26, MUTED,
          bold=False, item=False),
        Button("Close", R(0.5, 0, 0, 70, 260, 90), "OK", 36, BLUE, BLUE_DARK, anim="pop", delay=0.1),
    ], anim="pop", image=panel_look(), ls=R(0.5, 0.5, 0, 0, 600, 460, scale=0.9))
    return screen("LeaderboardOffline", "LeaderboardOffline", POPUP + 2, [Dim(), card])


def desktop_toast():
    pill = Group("Pill", R(0.5, 0, 0, 170, 640, 84), [
        T("Text", S(w=-40, h=-12), "", 28, WHITE, bold=False, item=False),
    ], anim="up", image=panel_look(color=NAVY, radius=42, border=3, edge=GOLD, raycast=False),
        ls=R(0.5, 0, 0, 110, 640, 84))
    return screen("DesktopToast", "DesktopToast", TOAST + 2, [pill])


def splash():
    back = E("Backdrop", FULL, image={"color": NAVY, "gradient": "#1F3A80", "raycastTarget": True})
    logo = Group("Logo", R(0.5, 0.5, 0, 120, 680, 360), [
        E("Ball", R(0.5, 1, 0, 0, 150, 150, pivot=(0.5, 1)),
          image={"shape": "circle", "color": ORANGE_DARK, "gradient": ORANGE, "border": 5, "borderColor": "#3A1A00",
                 "raycastTarget": False}, animations=[pulse(0.06, 1.0)]),
        T("Name", R(0.5, 0, 0, 70, 680, 120), "HOOPVANE", 96, ORANGE, item=False,
          outline={"color": "#1A0C00", "distance": [3, -3]}),
        T("Tagline", R(0.5, 0, 0, 10, 600, 48), "Flick. Shoot. Score.", 32, MUTED, bold=False, item=False),
    ], anim="pop", delay=0.0, time=0.01, ls=R(0.5, 0.5, 0, 90, 680, 360, scale=0.85))
    foot = Group("Footer", R(0.5, 0, 0, 200, 400, 150), [
        spinner("Spinner", R(0.5, 1, 0, 0, 84, 84)),
        T("Starting", R(0.5, 0, 0, 0, 380, 48), "Warming up...", 30, MUTED, bold=False, item=False),
    ], anim="up", delay=0.0, time=0.01, ls=R(0.5, 0, 0, 90, 400, 150, scale=0.8))
    # Loading takes a few frames: the logo stands from the first one, with no entry to wait for.
    return screen("SplashCanvas", "SplashCanvasScript", SPLASH, [back, logo, foot], canvas_group=True,
                  entry_look_is_template=True)


def main():
    os.makedirs(OUT, exist_ok=True)
    docs = [main_menu(), pause(), revive(), no_coin_popup(), gameover(), loading(), credits(),
            settings("SettingsCanvasAndroid", False), settings("SettingsCanvasAndroidRizevoze", True),
            current_selection(), splash(), achievements_panel(), leaderboard_offline(), desktop_toast()]
    for d in docs:
        print(write(d, OUT))


if __name__ == "__main__":
    main()
