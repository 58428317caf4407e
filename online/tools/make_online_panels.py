#!/usr/bin/env python3
"""Writes the online panel templates to content/ui/online/ (run from the repository root:
python3 online/tools/make_online_panels.py). The panels are shown and hidden by the online
controllers over the main menu. Cards are laid out to fit both orientations (at most 620 canvas
units high, so they stand in a 1280 x 720 landscape canvas as well as in the 720 x 1280 portrait
one); the header and banners carry their own landscape rect ("landscape" key). Every button is
named after the operation it runs."""

import copy
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "screens", "tools"))
from menu_kit import *  # noqa: E402,F401,F403

OUT = "content/ui/online"

HEADER, BANNER, MODAL, LOADING, TOASTS = 15, 16, 60, 70, 90


def LS(rect):
    """A landscape rect for the "landscape" key."""
    r = copy.deepcopy(rect)
    r.pop("rotation", None)
    return r


def btn(name, rect, label, color=ORANGE, dark=ORANGE_DARK, size=32, icon=None, **kw):
    return Button(name, rect, label=label, size=size, color=color, dark=dark, icon=icon, item=None, **kw)


def also_named(button, alias):
    """A second name for a button: a child of its size that holds its label and answers clicks too
    (the game lets it follow the outer button's state)."""
    button["children"] = [E(alias, S(), button.get("children", []), button={"transition": "none"})]
    return button


def txt(name, rect, s, size, color=WHITE, align="middleCenter", bold=True, **kw):
    return T(name, rect, s, size, color, align, bold, item=False, **kw)


def field(name, rect, placeholder, path):
    return E(name, rect, [
        E("Text", S(w=-40, h=-10), text={"text": "", "fontSize": 34, "color": WHITE, "alignment": "middleLeft",
                                         "raycastTarget": False, "wrap": False}),
        E("Placeholder", S(w=-40, h=-10), text={"text": placeholder, "fontSize": 32, "color": "#8FA3D9",
                                                "alignment": "middleLeft", "raycastTarget": False,
                                                "fontStyle": "italic"}),
    ], image={"shape": "roundedRect", "radius": 22, "color": "#0B1228", "border": 3, "borderColor": "#5C7BE0"},
        inputField={"textComponent": path + "/Text", "placeholder": path + "/Placeholder",
                    "transition": "colorTint", "colors": {"selected": "#E8EEFF", "highlighted": "#F4F4F4"}})


def close_x(panel):
    return Button("Close" + panel, R(1, 1, -16, -16, 76, 76, pivot=(1, 1)), icon="close", icon_size=36,
                  color=RED, dark=RED_DARK, radius=38, item=None)


def card(w, h, title, children, icon=None, accent=ORANGE):
    kids = [E("Badge", R(0.5, 1, 0, 0, 112, 112),
              [E("BadgeIcon", R(0.5, 0.5, 0, 0, 60, 60), image={"icon": icon, "color": WHITE, "raycastTarget": False})],
              image={"shape": "circle", "color": ORANGE_DARK if accent == ORANGE else accent, "gradient": accent,
                     "border": 4, "borderColor": "#FFFFFF60", "raycastTarget": False},
              shadow={"color": "#00000070", "distance": [0, -6]}) if icon else None,
            txt("Title", R(0.5, 1, 0, -92 if icon else -56, w - 120, 70), title, 46,
                outline={"color": "#0A1430", "distance": [2, -2]})]
    kids.extend(children)
    return E("Card", R(0.5, 0.5, 0, -10, w, h), [k for k in kids if k is not None],
             image=panel_look("#15244D", radius=40, border=3, edge="#4F72E0", gradient="#0F1A3A"),
             shadow={"color": "#00000090", "distance": [0, -10]})


def panel(name, order, children, dim=True):
    kids = []
    if dim:
        kids.append(E("Dim", FULL, image={"color": DIM, "raycastTarget": True}))
    kids.extend(children)
    root = {"name": name, "rect": FULL,
            "canvas": {"sortingOrder": order, "referenceResolution": [720, 1280], "match": 0.5},
            "canvasGroup": {}, "children": kids}
    return {"format": 1, "name": name, "root": root}


# ---- the menu header and banners -------------------------------------------------------------


def header():
    pt = R(0.5, 1, 0, -110, 664, 84, pivot=(0.5, 1))
    ls = R(0.5, 1, 20, -18, 680, 84, pivot=(0.5, 1))

    def chip(name, x, w, icon, icon_color, value_name, value, color):
        return E(name, R(0, 0.5, x, 0, w, 38, pivot=(0, 0.5)), [
            E(name + "Icon", R(0, 0.5, 20, 0, 26, 26), image={"icon": icon, "color": icon_color, "raycastTarget": False}),
            txt(value_name, R(0, 0.5, 34, 0, w - 36, 36, pivot=(0, 0.5)), value, 19, color, "middleLeft"),
        ], image={"shape": "roundedRect", "radius": 24, "color": "#FFFFFF14", "raycastTarget": False})

    def round_btn(name, x, icon, icon_size, color, dark):
        return Button(name, R(1, 0.5, x, 0, 62, 62, pivot=(1, 0.5)), icon=icon, icon_size=icon_size,
                      color=color, dark=dark, radius=31, item=None)

    # The name and the two balances on the left (room for "12345 sats" and "1234.56 kelvet"), the four
    # round buttons on the right.
    bar = E("Bar", pt, [
        txt("HeaderName", R(0, 1, 22, -5, 320, 36, pivot=(0, 1)), "Signing in...", 25, WHITE, "middleLeft"),
        chip("SatsChip", 12, 156, "sats", GOLD, "RedeemSatsTxt", "0 sats", GOLD),
        chip("KelvetChip", 172, 196, "coin", "#7FE3FF", "HeaderKelvet", "0 kelvet", "#BFF2FF"),
        # The header's own names for three of them ride inside (RedeemPanel, OpenReferrelPanel, LuckyPanel).
        also_named(round_btn("OpenWithdrawPanel", -232, "sats", 34, ORANGE, ORANGE_DARK), "RedeemPanel"),
        also_named(round_btn("OpenSharePanel", -160, "gift", 34, GREEN, GREEN_DARK), "OpenReferrelPanel"),
        round_btn("OpenFollowAndWinPanel", -88, "heart", 32, PURPLE, PURPLE_DARK),
        round_btn("OpenLeaderboardPanel", -16, "trophy", 34, "#FFC21F", "#E08A00"),
    ], image=panel_look("#0B1228D8", radius=30, border=3, edge="#4F72E0A0", raycast=False), landscape=LS(ls))
    # Landscape: the name above, the chips below; in portrait the chips sit under the name too.
    for c in bar["children"]:
        if c["name"] == "SatsChip":
            c["rect"]["position"] = [12, -20, 0]
        if c["name"] == "KelvetChip":
            c["rect"]["position"] = [172, -20, 0]
    # Portrait: the wheel and the tournament's countdown (shown once signed in) in one row between the
    # menu's tagline and its play buttons, clear of the logo. Landscape: the wheel beside the bar, the
    # countdown under the coins at the top left.
    wheel = also_named(Button("OpenLuckyWheelPanel", R(0.5, 1, -230, -452, 64, 58, pivot=(0.5, 1)), icon="star",
                              icon_size=32, color=PURPLE, dark=PURPLE_DARK, radius=29, item=None,
                              landscape=LS(R(0.5, 1, 411, -32, 70, 70, pivot=(0.5, 1)))), "LuckyPanel")
    cd = []
    for i, (n, v) in enumerate([("_menudaysText", "00 :"), ("_menuHoursText", "00 :"), ("_menuMinutesText", "00 :"),
                                ("_menuSecondsText", "00")]):
        cd.append(txt(n, R(0, 0.5, 10 + i * 56, 0, 56 if i < 3 else 44, 40, pivot=(0, 0.5)), v, 22, GOLD,
                      "middleLeft"))
    timer = Button("OpenTournament", R(0.5, 1, 36, -452, 440, 58, pivot=(0.5, 1)), color="#FFC21F", dark="#E08A00",
                   radius=29, item=None, extra=[
                       E("TimerIcon", R(0, 0.5, 30, 0, 32, 32), image={"icon": "trophy", "color": WHITE,
                                                                        "raycastTarget": False}),
                       txt("TimerLabel", R(0, 0.5, 50, 0, 140, 40, pivot=(0, 0.5)), "Tournament", 20, WHITE,
                           "middleLeft"),
                       E("TimerBox", R(0, 0.5, 192, 0, 236, 42, pivot=(0, 0.5)), cd,
                         image={"shape": "roundedRect", "radius": 21, "color": "#0B1228C0", "raycastTarget": False}),
                   ], landscape=LS(R(0.5, 1, -392, -112, 440, 54, pivot=(0.5, 1))))
    # The chip object is named as the header's field; the button inside runs the tournament.
    timer_row = E("LeaderboardTimerBtn", R(0.5, 1, 0, 0, 10, 10, pivot=(0.5, 1)), [timer], active=False)
    return panel("OnlineHeader", HEADER, [bar, wheel, timer_row], dim=False)


def offline_banner():
    # Where the tournament row stands once signed in (portrait: under the menu's tagline; landscape:
    # under the coins), clear of the logo and the play buttons.
    pt = R(0.5, 1, 0, -446, 580, 66, pivot=(0.5, 1))
    ls = R(0, 1, 28, -110, 580, 60, pivot=(0, 1))
    bar = E("OfflineBar", pt, [
        E("OfflineIcon", R(0, 0.5, 36, 0, 34, 34), image={"icon": "close", "color": "#FFD0D5", "raycastTarget": False}),
        txt("OfflineText", R(0, 0.5, 62, 0, 376, 58, pivot=(0, 0.5)), "Offline: online rewards paused", 21, WHITE,
            "middleLeft"),
        btn("RetryConnection", R(1, 0.5, -10, 0, 124, 48, pivot=(1, 0.5)), "RETRY", color=BLUE, dark=BLUE_DARK,
            size=22, radius=24),
    ], image=panel_look("#7A1F2CE8", radius=26, border=3, edge="#FF8A95A0", raycast=False), landscape=LS(ls))
    return panel("InternetConnectionPanel", BANNER, [bar], dim=False)


def loading():
    pt = R(0.5, 1, 0, -452, 420, 60, pivot=(0.5, 1))
    ls = R(0, 1, 28, -110, 420, 58, pivot=(0, 1))
    chip = E("LoadingChip", pt, [
        txt("FillText", R(0.5, 1, 0, -4, 380, 34, pivot=(0.5, 1)), "Signing in...", 24, MUTED),
        E("FillSlider", R(0.5, 0, 0, 10, 360, 12, pivot=(0.5, 0)), [
            E("Fill", S(), image={"shape": "roundedRect", "radius": 6, "color": ORANGE_DARK, "gradient": ORANGE,
                                  "gradientDirection": "horizontal", "raycastTarget": False}),
        ], image={"shape": "roundedRect", "radius": 6, "color": "#FFFFFF22", "raycastTarget": False},
          slider={"value": 0, "fillRect": "LoadingChip/FillSlider/Fill", "interactable": False, "transition": "none"}),
    ], image=panel_look("#0B1228D8", radius=24, border=2, edge="#4F72E080", raycast=False), landscape=LS(ls))
    return panel("loding_canva", LOADING, [chip], dim=False)


# ---- modal cards ---------------------------------------------------------------------------------


def user_name():
    c = card(620, 600, "Pick your name", [
        txt("Body", R(0.5, 1, 0, -176, 540, 80), "Other players see it on the leaderboards.", 28, MUTED, bold=False),
        field("UserNameField", R(0.5, 1, 0, -278, 520, 88), "Your name", "Card/UserNameField"),
        txt("UserNoticeText", R(0.5, 1, 0, -354, 540, 46), "", 25, RED),
        btn("SetName", R(0.5, 0, 0, 150, 420, 100), "SAVE NAME", color=GREEN, dark=GREEN_DARK, size=38),
        btn("CloseUserNamePanel", R(0.5, 0, 0, 58, 220, 58), "Later", color="#2A3A6E", dark="#1B2850", size=26,
            radius=29),
    ], icon="star")
    return panel("UserNamePanel", MODAL + 6, [c])


def referral():
    c = card(620, 600, "Referral code", [
        txt("Body", R(0.5, 1, 0, -168, 540, 70), "Enter a friend's code: you both earn 50 sats.", 27, MUTED,
            bold=False),
        E("redeemGroup", R(0.5, 1, 0, -216, 560, 100, pivot=(0.5, 1)), [
            field("inputReferralCode", R(0, 0.5, 0, 0, 360, 88, pivot=(0, 0.5)), "16-character code",
                  "Card/redeemGroup/inputReferralCode"),
            btn("Redeem", R(1, 0.5, 0, 0, 184, 88, pivot=(1, 0.5)), "REDEEM", color=GREEN, dark=GREEN_DARK, size=30),
        ]),
        txt("errorMsg", R(0.5, 1, 0, -342, 560, 46), "", 24, GOLD),
        E("MyCodeRow", R(0.5, 0, 0, 168, 560, 96), [
            txt("MyCodeLabel", R(0, 1, 22, -8, 300, 34, pivot=(0, 1)), "Your code", 22, MUTED, "middleLeft",
                bold=False),
            txt("myReferralCode", R(0, 0, 20, 8, 354, 48, pivot=(0, 0)), "-", 27, GOLD, "middleLeft"),
            btn("CopyToClipBoard", R(1, 0.5, -14, 0, 170, 64, pivot=(1, 0.5)), "COPY", color=BLUE, dark=BLUE_DARK,
                size=26, radius=32),
        ], image={"shape": "roundedRect", "radius": 20, "color": "#FFFFFF12", "raycastTarget": False}),
        btn("CloseReferralPanel", R(0.5, 0, 0, 66, 260, 72), "SKIP", color="#2A3A6E", dark="#1B2850", size=28),
    ], icon="gift", accent=GREEN)
    return panel("ReferralPanel", MODAL + 4, [c])


def redeemed():
    c = card(580, 440, "Code redeemed!", [
        txt("RedeemedText", R(0.5, 1, 0, -180, 500, 100), "You received 50 sats!", 34, GOLD),
        btn("CloseredeemedReferralPanel", R(0.5, 0, 0, 78, 320, 96), "GREAT", color=GREEN, dark=GREEN_DARK, size=36),
    ], icon="check", accent=GREEN)
    return panel("redeemedReferralPanel", MODAL + 5, [c])


def earn_sat():
    c = card(620, 440, "Earn real sats", [
        txt("EarnSatText", R(0.5, 1, 0, -205, 540, 130),
            "Play, invite friends and follow us to earn sats. Cash out up to 200 sats a day.", 28, WHITE, bold=False),
        btn("CloseEarnSatPanel", R(0.5, 0, 0, 70, 380, 100), "LET'S GO", size=38),
    ], icon="sats", accent=GOLD)
    return panel("EarnSatPanel", MODAL + 1, [c])


def tutorial():
    def step(n, y, s):
        return E(f"Step{n}", R(0.5, 1, 0, y, 540, 74), [
            E(f"Step{n}Num", R(0, 0.5, 40, 0, 56, 56), [txt(f"Step{n}Digit", S(), str(n), 28)],
              image={"shape": "circle", "color": BLUE_DARK, "gradient": BLUE, "raycastTarget": False}),
            txt(f"Step{n}Text", R(0, 0.5, 84, 0, 440, 70, pivot=(0, 0.5)), s, 25, WHITE, "middleLeft", bold=False),
        ], image={"shape": "roundedRect", "radius": 18, "color": "#FFFFFF10", "raycastTarget": False})
    c = card(620, 560, "Your Kelvet wallet", [
        step(1, -180, "Earn sats by playing, sharing and visiting."),
        step(2, -264, "Win Kelvet tokens (KVT) in tournaments."),
        step(3, -348, "Move sats and KVT to your wallet app."),
        btn("CloseTutorialPanel", R(0.5, 0, 0, 78, 360, 96), "GOT IT", color=GREEN, dark=GREEN_DARK, size=36),
    ], icon="coin", accent=BLUE)
    return panel("TutorialPanel", MODAL + 2, [c])


def share():
    c = card(620, 600, "Invite friends", [
        close_x("SharePanel"),
        txt("Body", R(0.5, 1, 0, -166, 540, 70), "Each friend who joins with your code earns you sats.", 26, MUTED,
            bold=False),
        E("CodeBox", R(0.5, 1, 0, -216, 520, 84, pivot=(0.5, 1)), [
            txt("ShareCodeText", S(w=-30), "-", 36, GOLD),
        ], image={"shape": "roundedRect", "radius": 20, "color": "#0B1228", "border": 3, "borderColor": "#FFD23F80",
                  "raycastTarget": False}),
        txt("InvitedLabel", R(0.5, 1, -60, -318, 280, 40), "Friends invited:", 26, MUTED, "middleRight", bold=False),
        txt("TotalInvitedTxt", R(0.5, 1, 140, -318, 100, 40), "0", 28, WHITE, "middleLeft"),
        btn("ShareCode", R(0.5, 0, -136, 196, 250, 92), "SHARE CODE", color=GREEN, dark=GREEN_DARK, size=28),
        btn("CopyToClipBoard", R(0.5, 0, 136, 196, 250, 92), "COPY INVITE", color=BLUE, dark=BLUE_DARK, size=28),
        btn("ShareBtn", R(0.5, 0, 0, 84, 300, 80), "SHARE GAME", size=28),
    ], icon="gift", accent=GREEN)
    return panel("SharePanel", MODAL + 3, [c])


def follow():
    from_settings = ["Follow us on X", "Join our Telegram", "Follow on Instagram"]
    rows = []
    for i, label in enumerate(from_settings):
        name = "VisitUrl" if i == 0 else f"VisitUrl{i + 1}"
        rows.append(Button(name, R(0.5, 1, 0, -236 - i * 100, 540, 86), color="#2A3A6E", dark="#1B2850", radius=24,
                           item=None, extra=[
                               txt(name + "Label", R(0, 0.5, 26, 0, 300, 60, pivot=(0, 0.5)), label, 24, WHITE,
                                   "middleLeft"),
                               txt(name + "Reward", R(1, 0.5, -70, 0, 136, 50, pivot=(1, 0.5)), "+10 sats", 24, GOLD,
                                   "middleRight"),
                               E("CheckImage", R(1, 0.5, -16, 0, 46, 46, pivot=(1, 0.5)), active=False,
                                 image={"icon": "check", "color": GREEN, "raycastTarget": False}),
                           ]))
    c = card(620, 560, "Follow & win", [close_x("FollowAndWinPanel"),
                                         txt("Body", R(0.5, 1, 0, -160, 540, 50), "Visit a page: +10 sats, once each.",
                                             26, MUTED, bold=False)] + rows, icon="heart", accent=PURPLE)
    return panel("FollowAndWinPanel", MODAL + 3, [c])


def leaderboard():
    """The week's top ten (rank, name, score per row), the leader's name under the title and the
    player's own row at the bottom once they have a score."""
    rows = []
    for i in range(10):
        # Rows show once the leaderboard has been read.
        rows.append(E(f"Row{i}", R(0.5, 1, 0, -176 - i * 37, 540, 34), active=False, children=[
            txt(f"Row{i}Rank", R(0, 0.5, 14, 0, 56, 32, pivot=(0, 0.5)), "", 22, MUTED, "middleLeft"),
            txt(f"Row{i}Name", R(0, 0.5, 74, 0, 310, 32, pivot=(0, 0.5)), "", 22, WHITE, "middleLeft", bold=False),
            txt(f"Row{i}Score", R(1, 0.5, -16, 0, 140, 32, pivot=(1, 0.5)), "", 22, GOLD, "middleRight"),
        ], image={"shape": "roundedRect", "radius": 10, "color": "#FFFFFF10" if i % 2 == 0 else "#FFFFFF06",
                  "raycastTarget": False}))
    own = E("OwnRow", R(0.5, 0, 0, 16, 560, 42, pivot=(0.5, 0)), active=False, children=[
        txt("URankTxt", R(0, 0.5, 12, 0, 80, 34, pivot=(0, 0.5)), "", 23, WHITE, "middleLeft"),
        txt("UNameTxt", R(0, 0.5, 94, 0, 290, 34, pivot=(0, 0.5)), "", 23, WHITE, "middleLeft"),
        txt("UScoreTxt", R(1, 0.5, -16, 0, 140, 34, pivot=(1, 0.5)), "", 23, GOLD, "middleRight"),
    ], image={"shape": "roundedRect", "radius": 14, "color": "#3A86FF50", "border": 2, "borderColor": "#3A86FF",
              "raycastTarget": False})
    c = card(620, 620, "Top players", [close_x("LeaderboardPanel"),
        txt("WinnerTxt", R(0.5, 1, 0, -134, 520, 32), "", 23, GOLD)] + rows + [own,
        txt("LeaderboardStatus", R(0.5, 1, 0, -260, 520, 120), "Loading...", 28, MUTED, bold=False)],
        icon="trophy", accent="#FFC21F")
    return panel("LeaderboardPanel", MODAL + 3, [c])


def tab(name, x, label):
    return Button(name, R(0.5, 1, x, -170, 176, 60), color="#2A3A6E", dark="#1B2850", radius=30, item=None, extra=[
        E(name + "On", S(), active=False, image={"shape": "roundedRect", "radius": 30, "color": "#F05A00",
                                                 "gradient": "#FF8A1F", "border": 3, "borderColor": "#FFFFFF80",
                                                 "raycastTarget": False}),
        txt(name + "Label", S(w=-16), label, 25),
    ])


def tournament():
    """The tournament card: the three tournaments, the countdown to the next reset, and the view
    of the selected one (the board once entered, else the fee or the low-balance note)."""
    cd = [txt("CountdownLabel", R(0, 0.5, 18, 0, 90, 40, pivot=(0, 0.5)), "Ends in", 21, MUTED, "middleLeft",
              bold=False)]
    for i, (n, v) in enumerate([("daysText", "00 :"), ("HoursText", "00 :"), ("MinutesText", "00 :"),
                                ("SecondsText", "00")]):
        cd.append(txt(n, R(0, 0.5, 112 + i * 56, 0, 58 if i < 3 else 40, 40, pivot=(0, 0.5)), v, 25, GOLD,
                      "middleLeft"))
    cd.append(txt("TournamentFeeTxt", R(1, 0.5, -16, 0, 200, 40, pivot=(1, 0.5)), "Entry: 10 KVT", 21, "#BFF2FF",
                  "middleRight"))
    countdown = E("Countdown", R(0.5, 1, 0, -232, 560, 54), cd,
                  image={"shape": "roundedRect", "radius": 20, "color": "#0B1228", "raycastTarget": False})
    rows = []
    for i in range(5):
        rows.append(E(f"Row{i}", R(0.5, 1, 0, -i * 40, 540, 36, pivot=(0.5, 1)), active=False, children=[
            txt(f"Row{i}Rank", R(0, 0.5, 14, 0, 52, 34, pivot=(0, 0.5)), "", 24, MUTED, "middleLeft"),
            E(f"Row{i}Prize", R(0, 0.5, 72, 0, 30, 30), active=False,
              image={"icon": "trophy", "color": GOLD, "raycastTarget": False}),
            txt(f"Row{i}Name", R(0, 0.5, 94, 0, 300, 34, pivot=(0, 0.5)), "", 24, WHITE, "middleLeft", bold=False),
            txt(f"Row{i}Score", R(1, 0.5, -16, 0, 130, 34, pivot=(1, 0.5)), "", 24, GOLD, "middleRight"),
        ], image={"shape": "roundedRect", "radius": 10, "color": "#FFFFFF12" if i % 2 == 0 else "#FFFFFF07",
                  "raycastTarget": False}))
    board = E("LeaderboardPanel", R(0.5, 1, 0, -268, 560, 300, pivot=(0.5, 1)), active=False, children=[
        E("PrizeRow", R(0.5, 1, 0, 0, 560, 40, pivot=(0.5, 1)), [
            E("PrizeIcon", R(0, 0.5, 26, 0, 30, 30), image={"icon": "trophy", "color": GOLD, "raycastTarget": False}),
            txt("PrizeLabel", R(0, 0.5, 48, 0, 200, 34, pivot=(0, 0.5)), "Top player wins", 22, MUTED, "middleLeft",
                bold=False),
            txt("WinnerTxt", R(1, 0.5, -16, 0, 290, 34, pivot=(1, 0.5)), "", 26, GOLD, "middleRight"),
        ]),
        E("leaderboardContainer", R(0.5, 1, 0, -46, 540, 200, pivot=(0.5, 1)), rows),
        txt("BoardEmptyTxt", R(0.5, 1, 0, -120, 520, 40), "", 24, MUTED, bold=False),
        E("OwnRow", R(0.5, 0, 0, 0, 560, 44, pivot=(0.5, 0)), [
            txt("URankTxt", R(0, 0.5, 12, 0, 80, 36, pivot=(0, 0.5)), "-", 25, WHITE, "middleLeft"),
            txt("UNameTxt", R(0, 0.5, 94, 0, 300, 36, pivot=(0, 0.5)), "You", 25, WHITE, "middleLeft"),
            txt("UScoreTxt", R(1, 0.5, -16, 0, 130, 36, pivot=(1, 0.5)), "0", 25, GOLD, "middleRight"),
        ], image={"shape": "roundedRect", "radius": 14, "color": "#3A86FF50", "border": 2, "borderColor": "#3A86FF",
                  "raycastTarget": False}),
    ])
    area = R(0.5, 1, 0, -268, 560, 300, pivot=(0.5, 1))
    paid = E("FeeSuccess", area, active=False, children=[
        E("PaidIcon", R(0.5, 1, 0, -20, 90, 90, pivot=(0.5, 1)), image={"icon": "check", "color": GREEN,
                                                                          "raycastTarget": False}),
        txt("FeeSuccessTxt", R(0.5, 1, 0, -120, 520, 90, pivot=(0.5, 1)), "You're in!", 28, WHITE),
        btn("ShowTournament", R(0.5, 0, 0, 10, 340, 80), "SEE THE BOARD", color=GREEN, dark=GREEN_DARK, size=28),
    ])
    low = E("LowBalance", area, active=False, children=[
        E("LowIcon", R(0.5, 1, 0, -20, 80, 80, pivot=(0.5, 1)), image={"icon": "coin", "color": "#7FE3FF",
                                                                         "raycastTarget": False}),
        txt("LowBalanceTxt", R(0.5, 1, 0, -110, 520, 90, pivot=(0.5, 1)), "10 Kelvet \nneeds to participate", 30,
            WHITE),
        txt("LowHint", R(0.5, 1, 0, -204, 520, 60, pivot=(0.5, 1)), "Earn Kelvet by playing, then come back.", 23,
            MUTED, bold=False),
    ])
    fee = E("EntryFee", area, active=False, children=[
        txt("WinningPrizeTxt", R(0.5, 1, 0, -10, 520, 70, pivot=(0.5, 1)), "17000 Satoshi", 46, GOLD,
            outline={"color": "#0A1430", "distance": [2, -2]}),
        txt("EntryRewardTxt", R(0.5, 1, 0, -84, 520, 90, pivot=(0.5, 1)),
            "The Top Player will get 17000 satoshi at the end of tournament", 24, MUTED, bold=False),
        Button("EnrollTournament", R(0.5, 0, 0, 16, 380, 96), color=GREEN, dark=GREEN_DARK, item=None,
               extra=[txt("EntryFeeTxt", S(w=-24), "Pay 10 Kelvet", 34)]),
    ])
    go = E("go_leaderboard", R(0.5, 1, 0, 0, 10, 10, pivot=(0.5, 1)), [paid, low, fee])
    c = card(620, 620, "Tournaments", [
        close_x("TournamentPanel"),
        tab("ShowTournamentDaily", -190, "DAILY"), tab("ShowTournamentWeekly", 0, "WEEKLY"),
        tab("ShowTournamentMonthly", 190, "MONTHLY"),
        countdown, board, go,
        txt("TournamentStatus", R(0.5, 0, 0, 20, 560, 40, pivot=(0.5, 0)), "", 23, GOLD, bold=False),
    ], icon="trophy", accent="#FFC21F")
    return panel("TournamentPanel", MODAL + 3, [c])


def tournament_tutorial():
    def step(n, y, s):
        return E(f"Step{n}", R(0.5, 1, 0, y, 540, 74), [
            E(f"Step{n}Num", R(0, 0.5, 40, 0, 56, 56), [txt(f"Step{n}Digit", S(), str(n), 28)],
              image={"shape": "circle", "color": "#E08A00", "gradient": "#FFC21F", "raycastTarget": False}),
            txt(f"Step{n}Text", R(0, 0.5, 84, 0, 440, 70, pivot=(0, 0.5)), s, 25, WHITE, "middleLeft", bold=False),
        ], image={"shape": "roundedRect", "radius": 18, "color": "#FFFFFF10", "raycastTarget": False})
    c = card(620, 560, "Tournaments", [
        step(1, -180, "Pick the daily, weekly or monthly tournament."),
        step(2, -264, "Pay the entry fee in Kelvet, once a period."),
        step(3, -348, "Score high: the top player wins the sats prize."),
        btn("CloseleaderboardTutorial", R(0.5, 0, 0, 78, 360, 96), "GOT IT", color=GREEN, dark=GREEN_DARK,
            size=36),
    ], icon="trophy", accent="#FFC21F")
    # Beneath the first-start cards: it shows at its time and the player meets it once they close.
    return panel("leaderboardTutorial", MODAL, [c])


WHEEL_COLORS = [("#FF5A67", "#C9303F"), ("#FFC21F", "#E08A00"), ("#3A86FF", "#1E52D6"), ("#36D06A", "#1C9446"),
                ("#9B5CFF", "#6A2FD6"), ("#FF8A1F", "#F05A00"), ("#22C7D6", "#128A96"), ("#FF6FB5", "#C93C82")]


def lucky_wheel():
    import math
    d = 440
    # The eight wedges first, then the pieces' icons and amounts over all of them: a wedge is drawn
    # in a square as large as the wheel, so a later wedge must not come over an earlier piece's
    # label. Wedge i and piece i turn together (45 degrees a step); the wedge starts at the left
    # and runs an eighth of the way round clockwise, turned back by half of that it is centred on
    # the piece's icon and amount (at 180 degrees).
    sectors = []
    pieces = []
    for i in range(8):
        light, dark = WHEEL_COLORS[i]
        sectors.append(E(f"Sector {i + 1}", {**FULL, "rotation": [0, 0, 45 * i + 22.5]},
                         image={"shape": "circle", "color": light, "raycastTarget": False,
                                "fill": {"method": "radial360", "amount": 0.125, "origin": "left",
                                         "clockwise": True}}))
        pieces.append(E(f"Piece {i + 1}", {**FULL, "rotation": [0, 0, 45 * i]}, [
            E("RewardIcon", {**R(0.5, 0.5, -160, 0, 46, 46), "rotation": [0, 0, 90]},
              image={"icon": "sats", "color": WHITE, "raycastTarget": False}),
            txt("RewardAmount", {**R(0.5, 0.5, -104, 0, 90, 40), "rotation": [0, 0, 90]}, "0", 30, WHITE,
                outline={"color": dark, "distance": [2, -2]}),
        ]))
    pegs = []
    for k in range(8):
        a = math.radians(180 + 45 * k + 22.5)
        pegs.append(E(f"Peg{k}", R(0.5, 0.5, round(math.cos(a) * 206, 1), round(math.sin(a) * 206, 1), 16, 16),
                      image={"shape": "circle", "color": "#FFF3C4", "border": 2, "borderColor": "#E08A00",
                             "raycastTarget": False}))
    wheel_pt = R(0.5, 1, 0, -224, d, d, pivot=(0.5, 1))
    wheel_ls = R(0.5, 1, -250, -96, d, d, pivot=(0.5, 1))
    rim = E("WheelRim", wheel_pt, [
        E("wheelParent", S(w=-24, h=-24), sectors + pieces + pegs),
        E("WheelHub", R(0.5, 0.5, 0, 0, 92, 92), [
            E("HubIcon", R(0.5, 0.5, 0, 0, 50, 50), image={"icon": "star", "color": WHITE, "raycastTarget": False})],
          image={"shape": "circle", "color": "#E08A00", "gradient": "#FFD23F", "border": 5, "borderColor": WHITE,
                 "raycastTarget": False}, shadow={"color": "#00000080", "distance": [0, -4]}),
        E("Stopper", R(0.5, 1, 0, 28, 56, 64, pivot=(0.5, 1)), [
            E("StopperIcon", {**S(), "rotation": [0, 0, 180]},
              image={"icon": "triangle", "color": WHITE, "raycastTarget": False})]),
    ], image={"shape": "circle", "color": "#0B1228", "border": 10, "borderColor": "#FFC21F", "raycastTarget": False},
        shadow={"color": "#00000090", "distance": [0, -8]}, landscape=LS(wheel_ls))
    header = E("TopPrize", R(0.5, 1, 0, -150, 420, 50), [
        txt("TopPrizeLabel", R(0, 0.5, 20, 0, 190, 40, pivot=(0, 0.5)), "Top prize", 24, MUTED, "middleLeft",
            bold=False),
        E("rewardImageHeader", R(1, 0.5, -150, 0, 38, 38), active=False,
          image={"icon": "sats", "color": GOLD, "raycastTarget": False}),
        txt("rewardTextHeader", R(1, 0.5, -20, 0, 110, 40, pivot=(1, 0.5)), "", 30, GOLD, "middleRight",
            active=False),
    ], image={"shape": "roundedRect", "radius": 25, "color": "#FFFFFF12", "raycastTarget": False},
        landscape=LS(R(0.5, 1, 250, -170, 400, 50)))
    spins = txt("SpinsLeftTxt", R(0.5, 0, 0, 236, 560, 40), "", 25, WHITE,
                landscape=LS(R(0.5, 1, 250, -250, 400, 40)))
    # "Cost:" ends left of the centre, the cost starts right of it.
    cost = E("CostRow", R(0.5, 0, 0, 196, 300, 36), [
        txt("CostLabel", R(0.5, 0.5, -76, 0, 140, 34), "Cost:", 22, MUTED, "middleRight", bold=False),
        txt("turnCostText", R(0.5, 0.5, 68, 0, 128, 34), "FREE", 24, GREEN, "middleLeft"),
    ], landscape=LS(R(0.5, 1, 250, -292, 300, 36)))
    spin = also_named(btn("Spin", R(0.5, 0, 0, 116, 380, 96), "SPIN", color=GREEN, dark=GREEN_DARK, size=40,
                          landscape=LS(R(0.5, 1, 250, -380, 360, 96))), "TurnWheel")
    status = txt("WheelStatus", R(0.5, 0, 0, 18, 560, 40, pivot=(0.5, 0)), "", 23, GOLD, bold=False,
                 landscape=LS(R(0.5, 1, 250, -470, 400, 80)))
    bits = []
    for i in range(28):
        light, _ = WHEEL_COLORS[i % 8]
        bits.append(E(f"Bit{i}", {**R(0.5, 0.5, 0, 0, 14 if i % 3 else 10, 22 if i % 2 else 12)},
                      image={"color": light, "raycastTarget": False}))
    confetti = E("confetiEffect", R(0.5, 0.5, 0, 0, 10, 10), bits, active=False)
    popup = E("popupPanel", FULL, active=False, children=[
        E("PopDim", FULL, image={"color": DIM, "raycastTarget": True}),
        E("PopCard", R(0.5, 0.5, 0, 0, 520, 430), [
            txt("PopTitle", R(0.5, 1, 0, -50, 440, 60), "You won!", 44, GOLD,
                outline={"color": "#0A1430", "distance": [2, -2]}),
            E("rewardImagePopup", R(0.5, 1, 0, -150, 90, 90), image={"icon": "sats", "color": GOLD,
                                                                      "raycastTarget": False}),
            txt("rewardTextPopup", R(0.5, 1, 0, -232, 440, 56), "", 40, WHITE),
            btn("ClaimReward", R(0.5, 0, -120, 62, 210, 86), "CLAIM", color=GREEN, dark=GREEN_DARK, size=32),
            btn("CallRewardedAd", R(0.5, 0, 120, 62, 210, 86), "VIDEO", color=BLUE, dark=BLUE_DARK, size=30,
                icon="play", icon_size=30, icon_rect=R(0, 0.5, 38, 0, 30, 30),
                label_rect=S(x0=0.25, w=-20, h=-8)),
        ], image=panel_look("#15244D", radius=36, border=3, edge="#FFC21F"),
          shadow={"color": "#00000090", "distance": [0, -10]}),
    ])
    c = card(640, 940, "Lucky wheel", [
        Button("ClosePanel", R(1, 1, -16, -16, 76, 76, pivot=(1, 1)), icon="close", icon_size=36,
               color=RED, dark=RED_DARK, radius=38, item=None),
        header, rim, spins, cost, spin, status,
    ], icon="star", accent=PURPLE)
    c["landscape"] = LS(R(0.5, 0.5, 0, -24, 1100, 600))
    # Landscape: the badge and the title head the right-hand column, beside the wheel.
    for k in c["children"]:
        if k["name"] == "Badge":
            k["landscape"] = LS(R(0.5, 1, 250, 0, 112, 112))
        if k["name"] == "Title":
            k["landscape"] = LS(R(0.5, 1, 250, -92, 400, 70))
    return panel("LuckyWheelPanel", MODAL + 3, [c, popup, confetti])
def bar(name, rect, path, fill_color=GOLD, dark="#E0A000", value=0):
    """A slider used as a read-only progress bar."""
    return E(name, rect, [
        E("Fill", S(), image={"shape": "roundedRect", "radius": rect["size"][1] // 2, "color": dark,
                              "gradient": fill_color, "gradientDirection": "horizontal", "raycastTarget": False}),
    ], image={"shape": "roundedRect", "radius": rect["size"][1] // 2, "color": "#FFFFFF1C", "raycastTarget": False},
        slider={"value": value, "fillRect": path + "/Fill", "interactable": False, "transition": "none"})


def withdraw():
    # The day's cash-out: the linked payment account, the day's progress, the cooldown.
    # From the top: the account row, the sign-in note, the day's progress, the cooldown, the notice;
    # the two buttons at the bottom.
    c = card(620, 620, "Cash out sats", [
        close_x("WithdrawPanel"),
        E("ZbdAccount", R(0.5, 1, 0, -150, 560, 92, pivot=(0.5, 1)), [
            E("ZbdIcon", R(0, 0.5, 44, 0, 54, 54), [E("ZbdIconGlyph", R(0.5, 0.5, 0, 0, 30, 30),
                                                       image={"icon": "sats", "color": WHITE, "raycastTarget": False})],
              image={"shape": "circle", "color": PURPLE_DARK, "gradient": PURPLE, "raycastTarget": False}),
            txt("GamerTagText", R(0, 1, 84, -10, 276, 38, pivot=(0, 1)), "Not linked yet", 24, WHITE, "middleLeft"),
            txt("emailText", R(0, 0, 84, 12, 276, 32, pivot=(0, 0)), "Link ZBD to cash out", 20, MUTED, "middleLeft",
                bold=False),
            btn("StartLogin", R(1, 0.5, -12, 0, 176, 62, pivot=(1, 0.5)), "LINK ZBD", color=PURPLE, dark=PURPLE_DARK,
                size=25, radius=31),
        ], image={"shape": "roundedRect", "radius": 22, "color": "#FFFFFF12", "raycastTarget": False}),
        txt("LoginStatusText", R(0.5, 1, 0, -262, 540, 30), "", 21, MUTED, bold=False),
        txt("ProgressLabel", R(0, 1, 50, -284, 300, 36, pivot=(0, 1)), "Cashed out today", 24, MUTED, "middleLeft",
            bold=False),
        txt("FillText", R(1, 1, -50, -284, 200, 36, pivot=(1, 1)), "0/200", 26, GOLD, "middleRight"),
        bar("FillSlider", R(0.5, 1, 0, -326, 520, 24, pivot=(0.5, 1)), "Card/FillSlider"),
        E("CooldownRow", R(0.5, 1, 0, -358, 540, 58, pivot=(0.5, 1)), [
            E("_progressBack", R(0, 0.5, 30, 0, 44, 44), image={"shape": "circle", "color": "#FFFFFF18",
                                                                "raycastTarget": False}),
            E("_progress", R(0, 0.5, 30, 0, 44, 44), image={"shape": "circle", "color": ORANGE, "raycastTarget": False,
                                                            "fill": {"method": "radial360", "amount": 0}}),
            txt("timeLabel", R(0, 0.5, 64, 0, 470, 56, pivot=(0, 0.5)), "*You can withdraw 200 sats in a day.", 22,
                WHITE, "middleLeft", bold=False),
        ]),
        E("NoticeMsg", R(0.5, 1, 0, -418, 540, 44, pivot=(0.5, 1)), active=False, children=[
            txt("ErrorMsg", S(w=-20), "", 23, GOLD),
        ], image={"shape": "roundedRect", "radius": 18, "color": "#0B1228C0", "raycastTarget": False}),
        also_named(btn("WithdrawAll", R(0.5, 0, 0, 112, 420, 84), "CASH OUT", color=GREEN, dark=GREEN_DARK, size=34),
                   "Withdraw"),
        btn("OpenKelvetWallet", R(0.5, 0, 0, 40, 300, 54), "Send to wallet app", color="#2A3A6E", dark="#1B2850",
            size=23, radius=27),
    ], icon="sats", accent=GOLD)
    return panel("WithdrawPanel", MODAL + 3, [c])


def kelvet_wallet():
    # The hand-off to the wallet app: the amount form, the result, and the install offer.
    form = E("withdrawPanel", S(), [
        txt("Title", R(0.5, 1, 0, -92, 500, 70), "Send to wallet", 46, outline={"color": "#0A1430", "distance": [2, -2]}),
        txt("WalletBalances", R(0.5, 1, 0, -156, 540, 40), "", 25, MUTED, bold=False),
        E("CurrencyRow", R(0.5, 1, 0, -196, 540, 72, pivot=(0.5, 1)), [
            btn("SelectSats", R(0, 0.5, 0, 0, 160, 64, pivot=(0, 0.5)), "sats", color=GOLD, dark="#E0A000", size=26,
                radius=32),
            btn("SelectKVT", R(0, 0.5, 172, 0, 160, 64, pivot=(0, 0.5)), "KVT", color="#2A3A6E", dark="#1B2850",
                size=26, radius=32),
            txt("dropDownCurrencyText", R(1, 0.5, -6, 0, 190, 60, pivot=(1, 0.5)), "sats", 30, GOLD, "middleRight"),
        ]),
        field("withdrawlAmountInput", R(0.5, 1, 0, -324, 520, 88), "Amount", "Card/withdrawPanel/withdrawlAmountInput"),
        txt("errorMessage", R(0.5, 1, 0, -400, 540, 44), "", 24, RED),
        btn("AmountValidate", R(0.5, 0, 0, 70, 420, 96), "SEND", color=GREEN, dark=GREEN_DARK, size=38),
    ])
    message = E("messagePanel", S(), active=False, children=[
        txt("MessageHeaderText", R(0.5, 1, 0, -110, 520, 70), "", 40, WHITE),
        txt("MessageBodyText", R(0.5, 1, 0, -190, 520, 170, pivot=(0.5, 1)), "", 28, MUTED, bold=False),
        btn("DisableAllPanel", R(0.5, 0, 0, 70, 360, 96), "DONE", color=GREEN, dark=GREEN_DARK, size=36),
    ])
    install = E("installPanel", S(), active=False, children=[
        txt("InstallTitle", R(0.5, 1, 0, -110, 520, 70), "Get the wallet app", 40, WHITE),
        txt("InstallBody", R(0.5, 1, 0, -190, 520, 170, pivot=(0.5, 1)),
            "Your sats and KVT go to the Kelvet wallet app. Install it, then send again.", 28, MUTED, bold=False),
        btn("OpenURL", R(0.5, 0, 0, 70, 400, 96), "GET THE APP", size=34),
    ])
    c = E("Card", R(0.5, 0.5, 0, -10, 620, 600), [
        E("Badge", R(0.5, 1, 0, 0, 112, 112),
          [E("BadgeIcon", R(0.5, 0.5, 0, 0, 60, 60), image={"icon": "coin", "color": WHITE, "raycastTarget": False})],
          image={"shape": "circle", "color": BLUE_DARK, "gradient": BLUE, "border": 4, "borderColor": "#FFFFFF60",
                 "raycastTarget": False}, shadow={"color": "#00000070", "distance": [0, -6]}),
        form, message, install, close_x("MainScriptKelvetWallet"),
    ], image=panel_look("#15244D", radius=40, border=3, edge="#4F72E0", gradient="#0F1A3A"),
        shadow={"color": "#00000090", "distance": [0, -10]})
    return panel("MainScriptKelvetWallet", MODAL + 4, [c])


def toasts():
    toast = E("toastUI", R(0.5, 0, 0, 170, 600, 84), [
        txt("ToastText", S(w=-40, h=-10), "Copied to the clipboard", 26, WHITE),
    ], image=panel_look("#0B1228F0", radius=42, border=2, edge="#FFFFFF50", raycast=False),
        landscape=LS(R(0.5, 0, 0, 40, 640, 76)))
    popup = E("PopUpUI", FULL, active=False, children=[
        E("PopDim", FULL, image={"color": DIM, "raycastTarget": True}),
        E("PopCard", R(0.5, 0.5, 0, 0, 560, 360), [
            txt("PopUpText", R(0.5, 1, 0, -40, 480, 170, pivot=(0.5, 1)), "", 32, WHITE),
            btn("ClosePopUp", R(0.5, 0, 0, 75, 260, 90), "OK", color=GREEN, dark=GREEN_DARK, size=36),
        ], image=panel_look("#15244D", radius=36, border=3, edge="#4F72E0"),
          shadow={"color": "#00000090", "distance": [0, -10]}),
    ])
    doc = panel("ToastCanvas", TOASTS, [toast, popup], dim=False)
    doc["root"].pop("canvasGroup")
    return doc


def main():
    os.makedirs(OUT, exist_ok=True)
    for doc in (header(), offline_banner(), loading(), user_name(), referral(), redeemed(), earn_sat(), tutorial(),
                share(), follow(), leaderboard(), tournament(), tournament_tutorial(), lucky_wheel(), withdraw(), kelvet_wallet(), toasts()):
        print(write(doc, OUT))


if __name__ == "__main__":
    main()
