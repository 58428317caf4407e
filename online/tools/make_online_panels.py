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
             image=panel_look("#15244DF7", radius=40, border=3, edge="#4F72E0", gradient="#0F1A3AF7"),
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
    pt = R(0.5, 1, 0, -110, 664, 88, pivot=(0.5, 1))
    ls = R(0.5, 1, 20, -18, 680, 84, pivot=(0.5, 1))

    def chip(name, x, w, icon, icon_color, value_name, value, color):
        return E(name, R(0, 0.5, x, 0, w, 38, pivot=(0, 0.5)), [
            E(name + "Icon", R(0, 0.5, 20, 0, 28, 28), image={"icon": icon, "color": icon_color, "raycastTarget": False}),
            txt(value_name, R(0, 0.5, 40, 0, w - 46, 36, pivot=(0, 0.5)), value, 23, color, "middleLeft"),
        ], image={"shape": "roundedRect", "radius": 24, "color": "#FFFFFF14", "raycastTarget": False})

    bar = E("Bar", pt, [
        txt("HeaderName", R(0, 1, 22, -5, 290, 36, pivot=(0, 1)), "Signing in...", 25, WHITE, "middleLeft"),
        chip("SatsChip", 18, 150, "sats", GOLD, "RedeemSatsTxt", "- sats", GOLD),
        chip("KelvetChip", 174, 140, "coin", "#7FE3FF", "HeaderKelvet", "- KVT", "#BFF2FF"),
        Button("OpenWithdrawPanel", R(1, 0.5, -268, 0, 70, 70, pivot=(1, 0.5)), icon="sats", icon_size=38,
               color=ORANGE, dark=ORANGE_DARK, radius=35, item=None),
        Button("OpenSharePanel", R(1, 0.5, -184, 0, 70, 70, pivot=(1, 0.5)), icon="gift", icon_size=38,
               color=GREEN, dark=GREEN_DARK, radius=35, item=None),
        Button("OpenFollowAndWinPanel", R(1, 0.5, -100, 0, 70, 70, pivot=(1, 0.5)), icon="heart", icon_size=36,
               color=PURPLE, dark=PURPLE_DARK, radius=35, item=None),
        Button("OpenLeaderboardPanel", R(1, 0.5, -16, 0, 70, 70, pivot=(1, 0.5)), icon="trophy", icon_size=38,
               color="#FFC21F", dark="#E08A00", radius=35, item=None),
    ], image=panel_look("#0B1228D8", radius=30, border=3, edge="#4F72E0A0", raycast=False), landscape=LS(ls))
    # Landscape: the name above, the chips below; in portrait the chips sit under the name too.
    for c in bar["children"]:
        if c["name"] == "SatsChip":
            c["rect"]["position"] = [12, -20, 0]
        if c["name"] == "KelvetChip":
            c["rect"]["position"] = [168, -20, 0]
    return panel("OnlineHeader", HEADER, [bar], dim=False)


def offline_banner():
    pt = R(0.5, 1, 0, -258, 664, 80, pivot=(0.5, 1))
    ls = R(0.5, 1, 0, -120, 560, 70, pivot=(0.5, 1))
    bar = E("OfflineBar", pt, [
        E("OfflineIcon", R(0, 0.5, 44, 0, 40, 40), image={"icon": "close", "color": "#FFD0D5", "raycastTarget": False}),
        txt("OfflineText", R(0, 0.5, 80, 0, 400, 60, pivot=(0, 0.5)), "Offline: online rewards paused", 25, WHITE,
            "middleLeft", landscape=LS(R(0, 0.5, 76, 0, 320, 56, pivot=(0, 0.5)))),
        btn("RetryConnection", R(1, 0.5, -14, 0, 150, 58, pivot=(1, 0.5)), "RETRY", color=BLUE, dark=BLUE_DARK,
            size=26, radius=29),
    ], image=panel_look("#7A1F2CE8", radius=26, border=3, edge="#FF8A95A0", raycast=False), landscape=LS(ls))
    return panel("InternetConnectionPanel", BANNER, [bar], dim=False)


def loading():
    pt = R(0.5, 1, 0, -252, 420, 64, pivot=(0.5, 1))
    ls = R(0.5, 1, 0, -120, 420, 60, pivot=(0.5, 1))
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
    c = card(620, 600, "Got a referral code?", [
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
            txt("myReferralCode", R(0, 0, 22, 8, 340, 48, pivot=(0, 0)), "-", 30, GOLD, "middleLeft"),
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
    c = card(620, 500, "Earn real sats", [
        txt("EarnSatText", R(0.5, 1, 0, -168, 540, 170),
            "Play, invite friends and follow us to earn sats. Cash out up to 200 sats a day.", 28, WHITE, bold=False),
        btn("CloseEarnSatPanel", R(0.5, 0, 0, 80, 380, 100), "LET'S GO", size=38),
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
                               txt(name + "Label", R(0, 0.5, 26, 0, 330, 60, pivot=(0, 0.5)), label, 26, WHITE,
                                   "middleLeft"),
                               txt(name + "Reward", R(1, 0.5, -72, 0, 112, 50, pivot=(1, 0.5)), "+10 sats", 24, GOLD,
                                   "middleRight"),
                               E("CheckImage", R(1, 0.5, -16, 0, 46, 46, pivot=(1, 0.5)), active=False,
                                 image={"icon": "check", "color": GREEN, "raycastTarget": False}),
                           ]))
    c = card(620, 560, "Follow & win", [close_x("FollowAndWinPanel"),
                                         txt("Body", R(0.5, 1, 0, -160, 540, 50), "Visit a page: +10 sats, once each.",
                                             26, MUTED, bold=False)] + rows, icon="heart", accent=PURPLE)
    return panel("FollowAndWinPanel", MODAL + 3, [c])


def leaderboard():
    rows = []
    for i in range(10):
        # Rows show once the leaderboard has been read.
        rows.append(E(f"Row{i}", R(0.5, 1, 0, -172 - i * 40, 540, 36), active=False, children=[
            txt(f"Row{i}Name", R(0, 0.5, 20, 0, 380, 34, pivot=(0, 0.5)), "", 24, WHITE, "middleLeft", bold=False),
            txt(f"Row{i}Score", R(1, 0.5, -20, 0, 140, 34, pivot=(1, 0.5)), "", 24, GOLD, "middleRight"),
        ], image={"shape": "roundedRect", "radius": 10, "color": "#FFFFFF10" if i % 2 == 0 else "#FFFFFF06",
                  "raycastTarget": False}))
    c = card(620, 620, "Top players", [close_x("LeaderboardPanel")] + rows + [
        txt("LeaderboardStatus", R(0.5, 1, 0, -260, 520, 120), "Loading...", 28, MUTED, bold=False)],
        icon="trophy", accent="#FFC21F")
    return panel("LeaderboardPanel", MODAL + 3, [c])


def bar(name, rect, path, fill_color=GOLD, dark="#E0A000", value=0):
    """A slider used as a read-only progress bar."""
    return E(name, rect, [
        E("Fill", S(), image={"shape": "roundedRect", "radius": rect["size"][1] // 2, "color": dark,
                              "gradient": fill_color, "gradientDirection": "horizontal", "raycastTarget": False}),
    ], image={"shape": "roundedRect", "radius": rect["size"][1] // 2, "color": "#FFFFFF1C", "raycastTarget": False},
        slider={"value": value, "fillRect": path + "/Fill", "interactable": False, "transition": "none"})


def withdraw():
    # The day's cash-out: the linked payment account, the day's progress, the cooldown.
    c = card(620, 620, "Cash out sats", [
        close_x("WithdrawPanel"),
        E("ZbdAccount", R(0.5, 1, 0, -164, 560, 96, pivot=(0.5, 1)), [
            E("ZbdIcon", R(0, 0.5, 46, 0, 56, 56), [E("ZbdIconGlyph", R(0.5, 0.5, 0, 0, 32, 32),
                                                       image={"icon": "sats", "color": WHITE, "raycastTarget": False})],
              image={"shape": "circle", "color": PURPLE_DARK, "gradient": PURPLE, "raycastTarget": False}),
            txt("GamerTagText", R(0, 1, 88, -10, 250, 40, pivot=(0, 1)), "ZBD account not linked", 25, WHITE,
                "middleLeft"),
            txt("emailText", R(0, 0, 88, 12, 250, 32, pivot=(0, 0)), "Link it to cash out", 21, MUTED, "middleLeft",
                bold=False),
            btn("StartLogin", R(1, 0.5, -14, 0, 176, 64, pivot=(1, 0.5)), "LINK ZBD", color=PURPLE, dark=PURPLE_DARK,
                size=25, radius=32),
        ], image={"shape": "roundedRect", "radius": 22, "color": "#FFFFFF12", "raycastTarget": False}),
        txt("LoginStatusText", R(0.5, 1, 0, -266, 540, 30), "", 21, MUTED, bold=False),
        txt("ProgressLabel", R(0, 1, 50, -300, 300, 36, pivot=(0, 1)), "Cashed out today", 24, MUTED, "middleLeft",
            bold=False),
        txt("FillText", R(1, 1, -50, -300, 200, 36, pivot=(1, 1)), "0/200", 26, GOLD, "middleRight"),
        bar("FillSlider", R(0.5, 1, 0, -346, 520, 26, pivot=(0.5, 1)), "Card/FillSlider"),
        E("CooldownRow", R(0.5, 1, 0, -390, 540, 60, pivot=(0.5, 1)), [
            E("_progressBack", R(0, 0.5, 30, 0, 44, 44), image={"shape": "circle", "color": "#FFFFFF18",
                                                                "raycastTarget": False}),
            E("_progress", R(0, 0.5, 30, 0, 44, 44), image={"shape": "circle", "color": ORANGE, "raycastTarget": False,
                                                            "fill": {"method": "radial360", "amount": 0}}),
            txt("timeLabel", R(0, 0.5, 64, 0, 470, 56, pivot=(0, 0.5)), "*You can withdraw 200 sats in a day.", 22,
                WHITE, "middleLeft", bold=False),
        ]),
        E("NoticeMsg", R(0.5, 0, 0, 232, 540, 48), active=False, children=[
            txt("ErrorMsg", S(w=-20), "", 24, GOLD),
        ], image={"shape": "roundedRect", "radius": 18, "color": "#0B1228C0", "raycastTarget": False}),
        btn("WithdrawAll", R(0.5, 0, 0, 132, 420, 92), "CASH OUT", color=GREEN, dark=GREEN_DARK, size=36),
        btn("OpenKelvetWallet", R(0.5, 0, 0, 52, 300, 58), "Send to wallet app", color="#2A3A6E", dark="#1B2850",
            size=24, radius=29),
    ], icon="sats", accent=GOLD)
    return panel("WithdrawPanel", MODAL + 3, [c])


def kelvet_wallet():
    # The hand-off to the wallet app: the amount form, the result, and the install offer.
    form = E("withdrawPanel", S(), [
        txt("Title", R(0.5, 1, 0, -92, 500, 70), "Send to wallet", 46, outline={"color": "#0A1430", "distance": [2, -2]}),
        txt("WalletBalances", R(0.5, 1, 0, -156, 540, 40), "-", 25, MUTED, bold=False),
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
    ], image=panel_look("#15244DF7", radius=40, border=3, edge="#4F72E0", gradient="#0F1A3AF7"),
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
        ], image=panel_look("#15244DF7", radius=36, border=3, edge="#4F72E0"),
          shadow={"color": "#00000090", "distance": [0, -10]}),
    ])
    doc = panel("ToastCanvas", TOASTS, [toast, popup], dim=False)
    doc["root"].pop("canvasGroup")
    return doc


def main():
    os.makedirs(OUT, exist_ok=True)
    for doc in (header(), offline_banner(), loading(), user_name(), referral(), redeemed(), earn_sat(), tutorial(),
                share(), follow(), leaderboard(), withdraw(), kelvet_wallet(), toasts()):
        print(write(doc, OUT))


if __name__ == "__main__":
    main()
