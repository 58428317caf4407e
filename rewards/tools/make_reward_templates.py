#!/usr/bin/env python3
"""Writes the rewards screen templates to content/ui/rewards/ and the desktop ad overlays to
content/ui/ads/ (run from the repository root: python3 rewards/tools/make_reward_templates.py).
Each screen is laid out for portrait (720 x 1280 canvas units) and landscape (1280 x 720)."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "screens", "tools"))
from menu_kit import *  # noqa: E402,F401,F403

REWARDS = "content/ui/rewards"
ADS = "content/ui/ads"

SUB, POPUP, VIDEO, PRELOAD = 20, 30, 200, 300

# Coins of the five ladder days, in tile order.
LADDER = [50, 75, 100, 150, 250]

TILE_TODAY = ORANGE
TILE_OTHER = "#22346E"


def coins_pill(name, value_name, rect):
    return E(name, rect, [
        E(name + "Icon", R(0, 0.5, 40, 0, 54, 54), image={"icon": "coin", "color": GOLD, "raycastTarget": False}),
        T(value_name, R(0, 0.5, 76, 0, 184, 58, pivot=(0, 0.5)), " 500", 34, GOLD, "middleLeft", item=False,
          animations=[pulse(0.25, 0.3, self_start=False)]),
    ], image=panel_look("#0B1228E6", radius=37, border=3, edge="#FFD23F90", raycast=False))


def close_button(name="Close", rect=None):
    return Button(name, rect or R(1, 1, -16, -16, 84, 84, pivot=(1, 1)), icon="close", icon_size=40,
                  color=RED, dark=RED_DARK, radius=42)


# ---- daily rewards ----------------------------------------------------------------------------


def day_tile(n, x, coins):
    name = "DailyRewards_%d" % n
    tile = Button(name, R(0.5, 1, x, -228, 110, 168, pivot=(0.5, 1)), color=TILE_OTHER, dark=TILE_OTHER, radius=22,
                  extra=[
                      T(name + "Day", R(0.5, 1, 0, -22, 104, 34), "DAY %d" % n, 24, WHITE, item=False),
                      E(name + "Coin", R(0.5, 0.5, 0, 2, 54, 54),
                        image={"icon": "coins" if n == 5 else "coin", "color": GOLD, "raycastTarget": False}),
                      T(name + "Amount", R(0.5, 0, 0, 26, 104, 36), "+%d" % coins, 26, WHITE, item=False,
                        outline={"color": "#00000090", "distance": [1, -1]}),
                      # Collected: a green tick over the tile; later days: a padlock over a veil.
                      E("Check", S(), [
                          E("CheckBadge", R(0.5, 0.5, 0, 4, 70, 70), [
                              E("CheckIcon", R(0.5, 0.5, 0, 0, 44, 44),
                                image={"icon": "check", "color": WHITE, "raycastTarget": False})],
                            image={"shape": "circle", "color": GREEN_DARK, "gradient": GREEN, "border": 3,
                                   "borderColor": WHITE, "raycastTarget": False})],
                        image={"shape": "roundedRect", "radius": 22, "color": "#0A1430A0", "raycastTarget": False},
                        active=False),
                      E("Lock", S(), [
                          E("LockIcon", R(0.5, 0.5, 0, 2, 40, 40), image={"icon": "lock", "color": WHITE,
                                                                          "raycastTarget": False})],
                        image={"shape": "roundedRect", "radius": 22, "color": "#0A143080", "raycastTarget": False},
                        active=False),
                  ])
    # One flat colour per tile, set by the screen: the day offered stands out from the others.
    del tile["image"]["gradient"]
    tile["image"]["border"] = 3
    tile["image"]["borderColor"] = "#FFFFFF38"
    return tile


def daily_rewards():
    tiles = [day_tile(i + 1, -240 + 120 * i, c) for i, c in enumerate(LADDER)]
    today = E("Today", R(0.5, 1, 0, -495, 560, 140), [
        T("TodayLabel", R(0.5, 1, 0, -24, 520, 36), "TODAY'S REWARD", 26, MUTED, item=False),
        E("TodayCoin", R(0.5, 0, -90, 46, 68, 68), image={"icon": "coins", "color": GOLD, "raycastTarget": False}),
        T("TodayAmount", R(0.5, 0, 40, 46, 220, 80, pivot=(0.5, 0.5)), " 50", 60, GOLD, item=False,
          outline={"color": "#3A2200", "distance": [2, -2]}),
    ], image={"shape": "roundedRect", "radius": 26, "color": "#FFFFFF10", "border": 2, "borderColor": "#FFFFFF22",
              "raycastTarget": False})
    # Once today's reward is collected it stands in the reward box's place (the screen shows it).
    come_back = dict(E("ComeBack", R(0.5, 1, 0, -495, 560, 140), [
        E("ComeBackIcon", R(0, 0.5, 58, 0, 64, 64), [
            E("ComeBackCheck", R(0.5, 0.5, 0, 0, 40, 40), image={"icon": "check", "color": WHITE,
                                                                "raycastTarget": False})],
          image={"shape": "circle", "color": GREEN_DARK, "gradient": GREEN, "raycastTarget": False}),
        T("ComeBackText", R(0, 1, 104, -30, 444, 40, pivot=(0, 1)), "Come back tomorrow for +75", 26, WHITE,
          "middleLeft", item=False),
        T("ComeBackTimer", R(0, 0, 104, 30, 444, 40, pivot=(0, 0)), "Next reward in 23:59:59", 26, GOLD,
          "middleLeft", bold=False, item=False),
    ], image={"shape": "roundedRect", "radius": 26, "color": "#1C3A3A", "border": 2, "borderColor": "#36D06A80",
              "raycastTarget": False}), active=False)
    collect = Button("CollectCoins", R(0.5, 0, 0, 230, 520, 116), color=GREEN, dark=GREEN_DARK, radius=32,
                     extra=[E("CollectIcon", R(0, 0.5, 70, 0, 56, 56), image={"icon": "coin", "color": GOLD,
                                                                             "raycastTarget": False}),
                            T("CollectLabel", S(0, 0, 1, 1, w=-120, x=30), "COLLECT", 44, WHITE, item=False)])
    orline = T("OrText", R(0.5, 0, 0, 150, 200, 34), "or", 26, MUTED, bold=False, item=False)
    watch = Button("WatchVideo", R(0.5, 0, 0, 84, 520, 100), color=ORANGE, dark=ORANGE_DARK, radius=30,
                   extra=[E("WatchIcon", R(0, 0.5, 64, 0, 48, 48), image={"icon": "play", "color": WHITE,
                                                                         "raycastTarget": False}),
                          T("WatchLabel", R(0, 0.5, 104, 0, 250, 56, pivot=(0, 0.5)), "Watch video", 32, WHITE,
                            "middleLeft", item=False),
                          E("WatchCoin", R(1, 0.5, -150, 0, 40, 40), image={"icon": "coin", "color": GOLD,
                                                                           "raycastTarget": False}),
                          T("WatchAmount", R(1, 0.5, -28, 0, 104, 52, pivot=(1, 0.5)), " 100", 34, GOLD,
                            "middleRight", item=False)])
    card = Group("Card", R(0.5, 0.5, 0, -10, 660, 880), [
        E("Badge", R(0.5, 1, 0, 44, 132, 132), [
            E("BadgeIcon", R(0.5, 0.5, 0, 0, 76, 76), image={"icon": "gift", "color": WHITE, "raycastTarget": False})],
          image={"shape": "circle", "color": GREEN_DARK, "gradient": GREEN, "border": 5, "borderColor": NAVY,
                 "raycastTarget": False}, animations=[pulse(0.05, 1.4)]),
        T("Title", R(0.5, 1, 0, -128, 560, 64), "Daily Rewards - Day 1", 42, WHITE, item=False),
        T("Subtitle", R(0.5, 1, 0, -180, 600, 36), "Come back every day for bigger rewards", 24, MUTED, bold=False,
          item=False),
        *tiles, today, come_back, collect, orline, watch,
        close_button(rect=R(1, 1, -12, -12, 72, 72, pivot=(1, 1))),
    ], anim="pop", image=panel_look(), ls=R(0.5, 0.5, 0, -24, 660, 880, scale=0.66))
    pill = Group("CoinsBar", R(0, 1, 24, -24, 270, 74, pivot=(0, 1)), [
        coins_pill("CoinsPill", "CoinsText", S())], anim="down")
    flying = T("FlyingCoins", R(0.5, 0.5, 0, 0, 200, 60), "+50", 44, GOLD, item=False, active=False,
               outline={"color": "#3A2200", "distance": [2, -2]})
    fields = {
        "_RewardsButtons": ["Card/DailyRewards_%d" % (i + 1) for i in range(5)],
        "_PresentDay": "", "_NormalDay": "", "_PresentDayColor": TILE_TODAY, "_NormalDayColor": TILE_OTHER,
        "_CoinsAwrded": LADDER,
        "_TeTitle": "Card/Title", "_TeDailyBonusNormal": "Card/Today/TodayAmount",
        "_TeDailyBonusWatch": "Card/WatchVideo/WatchAmount", "_TeTotalCoins": "CoinsBar/CoinsPill/CoinsText",
        "_TextToMove": "FlyingCoins", "_RTrNormalBonus": "Card/CollectCoins", "_RTrWatchBonus": "Card/WatchVideo",
        "_BNormalBonus": "Card/CollectCoins", "_BWatchBonu": "Card/WatchVideo", "_GoVideoOr": "Card/OrText",
        "_GoToday": "Card/Today", "_GoComeBack": "Card/ComeBack", "_TeComeBack": "Card/ComeBack/ComeBackText",
        "_TeNextRewardTime": "Card/ComeBack/ComeBackTimer",
        "_fCoinXPos": 0,
    }
    return screen("DailyRewards", "DailyRewardsScript", POPUP, [Dim(color="#050A1CD8"), card, pill, flying], fields)


# ---- free coins -------------------------------------------------------------------------------


def offer_card(name, rect, ls, title, icon, amount, amount_name, button, delay):
    return Group(name, rect, [
        T(name + "Title", R(0.5, 1, 0, -46, 520, 50), title, 36, WHITE, item=False),
        E(name + "Art", R(0.5, 1, -125, -190, 130, 130), [
            E(name + "Icon", R(0.5, 0.5, 0, 0, 80, 80), image={"icon": icon, "color": WHITE, "raycastTarget": False})],
          image={"shape": "circle", "color": ORANGE_DARK, "gradient": ORANGE, "border": 4, "borderColor": "#FFFFFF50",
                 "raycastTarget": False}, animations=[pulse(0.04, 1.5)]),
        E(name + "CoinBg", R(0.5, 1, 100, -190, 260, 96), [
            E(name + "Coin", R(0, 0.5, 40, 0, 52, 52), image={"icon": "coin", "color": GOLD, "raycastTarget": False}),
            T(amount_name, R(0, 0.5, 74, 0, 176, 80, pivot=(0, 0.5)), amount, 52, GOLD, "middleLeft", item=False,
              outline={"color": "#3A2200", "distance": [2, -2]}),
        ], image={"shape": "roundedRect", "radius": 24, "color": "#0B1228", "border": 2, "borderColor": "#FFD23F60",
                  "raycastTarget": False}),
        button,
    ], anim="pop", delay=delay, image=panel_look(), ls=ls)


def free_coins():
    backdrop = E("Backdrop", FULL, image={"color": "#0A1430F4", "gradient": "#1A2E66F4", "raycastTarget": True})
    header = Group("Header", S(0, 1, 1, 1, h=260, pivot=(0.5, 1)), [
        Button("Close", R(0, 1, 28, -30, 90, 90, pivot=(0, 1)), icon="back", icon_size=46, color=NAVY2, dark=INK,
               radius=45),
        coins_pill("CoinsPill", "CoinsText", R(1, 1, -24, -38, 270, 74, pivot=(1, 1))),
        T("Title", R(0.5, 1, 0, -195, 560, 76), "FREE COINS", 56, ORANGE, item=False,
          outline={"color": "#1A0C00", "distance": [3, -3]}),
    ], anim="down", ls=S(0, 1, 1, 1, h=150, pivot=(0.5, 1)))
    # The timer text is the claim button's caption: "Claim Coins", "Wait For Bonus" or the
    # countdown; drawn half again as large, so the countdown reads from arm's length.
    claim = Button("CollectCoins", R(0.5, 0, 0, 76, 470, 110), color=GREEN, dark=GREEN_DARK, radius=32,
                   extra=[T("TimerText", R(0.5, 0.5, 0, 0, 290, 60, scale=1.5), "Claim Coins", 24, WHITE, item=False)])
    # One flat colour, set by the screen: green when claimable, grey while waiting.
    del claim["image"]["gradient"]
    hourly = offer_card("Hourly", R(0.5, 0.5, 0, 180, 600, 400), R(0.27, 0.4, 0, 0, 600, 400, scale=0.9),
                        "Hourly Bonus", "gift", "+20", "BonusAmount", claim, 0.05)
    hourly["children"].insert(1, T("HourlyHint", R(0.5, 1, 0, -86, 520, 34), "A gift every hour", 24, MUTED,
                                   bold=False, item=False))
    watch = Button("Watch", R(0.5, 0, 0, 76, 470, 110), color=ORANGE, dark=ORANGE_DARK, radius=32,
                   extra=[E("WatchIcon", R(0, 0.5, 70, 0, 52, 52), image={"icon": "play", "color": WHITE,
                                                                         "raycastTarget": False}),
                          T("WatchLabel", S(0, 0, 1, 1, w=-120, x=30), "Watch Video", 38, WHITE, item=False)])
    video = offer_card("Video", R(0.5, 0.5, 0, -250, 600, 400), R(0.73, 0.4, 0, 0, 600, 400, scale=0.9),
                       "Watch & Earn", "play", "+100", "VideoAmount", watch, 0.1)
    video["children"].insert(1, T("VideoHint", R(0.5, 1, 0, -86, 520, 34), "Any time, as often as you like", 24,
                                  MUTED, bold=False, item=False))
    flying = T("FlyingCoins", R(0.5, 0.5, 0, 0, 200, 60), "+20", 44, GOLD, item=False, active=False,
               outline={"color": "#3A2200", "distance": [2, -2]})
    fields = {
        "_TeTimer": "Hourly/CollectCoins/TimerText", "_TeTotalCoins": "Header/CoinsPill/CoinsText",
        "_BClaimButton": "Hourly/CollectCoins", "_EnableSprite": "", "_DisableSprite": "",
        "_EnableColor": GREEN, "_DisableColor": "#56607A",
        "_TextBuy": "FlyingCoins", "_Timer": "Hourly/CollectCoins", "_wideo": "Video/Watch",
        "_CoinsText": "Header/CoinsPill/CoinsText",
        "_GoVideoImage": "Video/VideoArt", "_GoWatchButton": "Video/Watch", "_GoVideoCoinsText": "Video/VideoCoinBg",
        "_GoCoinText": "Hourly/HourlyCoinBg/BonusAmount", "_GoCoinBg": "Hourly/HourlyCoinBg", "_fCointX": 76,
        "_fCoinBgX": 0, "_fCoinBtnX": 0,
    }
    return screen("Free Coins", "FreeCoinsScript", SUB, [backdrop, header, hourly, video, flying], fields)


# ---- desktop ad overlays ----------------------------------------------------------------------


def overlay(name, order, children):
    return {"format": 1, "name": name,
            "root": {"name": name, "rect": FULL,
                     "canvas": {"sortingOrder": order, "referenceResolution": [720, 1280], "match": 0.5},
                     "children": children}}


def sample_video():
    close = Button("CloseVideo", R(1, 1, -24, -24, 90, 90, pivot=(1, 1)), icon="close", icon_size=44, color=NAVY2,
                   dark=INK, radius=45, item=None)
    close["button"]["onClick"] = [{"call": "DesktopAdStandIn.CloseVideo"}]
    return overlay("SampleVideo", VIDEO, [
        E("Backdrop", FULL, image={"color": "#000000", "raycastTarget": True}),
        E("Screen", R(0.5, 0.5, 0, 40, 640, 380), [
            E("PlayBadge", R(0.5, 0.5, 0, 20, 150, 150), [
                E("PlayIcon", R(0.5, 0.5, 8, 0, 80, 80), image={"icon": "play", "color": WHITE,
                                                               "raycastTarget": False})],
              image={"shape": "circle", "color": "#FFFFFF30", "border": 4, "borderColor": WHITE,
                     "raycastTarget": False}),
            T("VideoTitle", R(0.5, 0, 0, 40, 600, 60), "Sample video", 44, WHITE, item=False),
        ], image={"shape": "roundedRect", "radius": 28, "color": "#1E52D6", "gradient": "#9B5CFF",
                  "raycastTarget": False}),
        T("Countdown", R(0.5, 0.5, 0, -230, 600, 70), "Reward in 5", 44, GOLD, item=False),
        T("StandInNote", R(0.5, 0, 0, 60, 680, 40), "Desktop ad stand-in: no ad network here", 24, MUTED,
          bold=False, item=False),
        close,
    ])


def preload():
    return overlay("PreloadPage", PRELOAD, [
        E("LoadingPage", FULL, image={"color": NAVY, "gradient": "#1A2E66", "raycastTarget": True}),
        T("PleaseWait", R(0.5, 0.5, 0, 0, 640, 80), "PLEASE WAIT . . . ", 44, WHITE, item=False),
    ])


def main():
    os.makedirs(REWARDS, exist_ok=True)
    os.makedirs(ADS, exist_ok=True)
    print(write(daily_rewards(), REWARDS))
    print(write_as(free_coins(), REWARDS, "FreeCoins"))
    for d in (sample_video(), preload()):
        print(write(d, ADS))


def write_as(doc, folder, stem):
    import json
    path = f"{folder}/{stem}.json"
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    return path


if __name__ == "__main__":
    main()
