// The main menu and the screens it leads to: mode choice, claim button states, build flavours,
// the platform requests, settings, credits and the current selection.
#include "screens_fixture.h"

#include "screens/main_menu_script.h"

#include "gameplay/pref_keys.h"

#include "engine/ui/image.h"

namespace screenstest {
namespace {

class MenuTest : public ScreensWorld {
 protected:
  // Requests are dropped before opening, so a later takeRequests() still includes those the menu
  // sends while it opens.
  MainMenuScript* openMenu() {
    takeRequests();
    return open<MainMenuScript>(hooks.main, "MainMenu_Android");
  }
};

TEST_F(MenuTest, StartingSetsUpTheMenu) {
  // A stored 0 gives a shadow strength of 0.5 and a stored 1 gives 0.
  for (int shadows : {0, 1}) {
    SCOPED_TRACE(shadows);
    world->prefs().setInt(PrefKeys::Shadows, shadows);
    // Starts from the state left by a finished time attack game, so the 0 and kNone checked below
    // have to be set by the menu.
    hooks.siGameState = 2;
    hooks.gameState = ScreenHooks::kGameOver;
    hooks.calls.clear();
    hooks.shadows.clear();
    MainMenuScript* m = openMenu();
    EXPECT_EQ(MainMenuScript::instance.get(), m);
    EXPECT_EQ(hooks.siGameState, 0);  // whenever the menu is enabled
    EXPECT_EQ(hooks.gameState, ScreenHooks::kNone);
    // Comparing the whole vector also checks that the strength was set exactly once, which is why
    // shadows is cleared for each pass.
    EXPECT_EQ(hooks.shadows, std::vector<float>{shadows == 0 ? 0.5f : 0.0f});
    for (const char* call : {"ResetLevels", "SetBallMaterial", "MenuMusic"}) EXPECT_EQ(hooks.count(call), 1) << call;
    EXPECT_EQ(hooks.registered[eHubTextList::Coins].back(), m->_TeCoins.get());
    EXPECT_TRUE(has(takeRequests(), "GoogleAnalyticsScreen HomeScreen"));
    hooks.main->RemoveGUIItemManager("MainMenu_Android");
    frames(1);
  }
}

TEST_F(MenuTest, ArcadeAndTimeAttackChooseTheModeAndLeaveForTapToPlay) {
  struct Case {
    std::string item;
    int mode;
    bool analytics;
  };
  // Only the Arcade row expects the analytics event for starting play; for TimeAttack its absence
  // is checked.
  for (const Case& c : {Case{"Arcade", 1, true}, Case{"TimeAttack", 2, false}}) {
    SCOPED_TRACE(c.item);
    MainMenuScript* m = openMenu();
    click(c.item);
    EXPECT_EQ(hooks.siGameState, c.mode);
    // The Arcade button's animation has to stop whichever mode is chosen.
    EXPECT_FALSE(m->_AWCArcade->IsAnimating());
    EXPECT_EQ(has(takeRequests(), "GoogleAnalyticsEvent GamePlay_OnGameStart_Play"), c.analytics);
    EXPECT_GE(framesUntil([&] { return loaded(hooks.main, "TapToPlay"); }, 12), 0);
    EXPECT_FALSE(loaded(hooks.main, "MainMenu_Android"));
    hooks.main->CloseScreenManager();
    frames(1);
  }
}

TEST_F(MenuTest, TheClaimButtonShowsWhetherTheBonusIsReady) {
  struct Case {
    float remaining;
    std::string caption;
    float size;
    std::string sprite, pressed;
    bool pulsing;
  };
  // A remaining time of zero or less counts as ready: 0 and -3 give the same green, pulsing
  // button, while 100 gives the yellow one at rest.
  for (const Case& c : {Case{0, " Claim ", 32, "claim_green", "claim_green_pressed", true},
                        Case{-3, " Claim ", 32, "claim_green", "claim_green_pressed", true},
                        Case{100, " Free Coins ", 24, "claim_yellow", "claim_yellow_pressed", false}}) {
    SCOPED_TRACE(c.remaining);
    // Set before the menu opens, because the button's look is checked right after opening.
    bonusTime.remaining = c.remaining;
    MainMenuScript* m = openMenu();
    EXPECT_EQ(m->_TeClaimText->text(), c.caption);
    EXPECT_EQ(m->_TeClaimText->fontSize(), c.size);
    auto* image = m->_ClaimButton->gameObject().getComponent<Image>();
    EXPECT_EQ(image->sprite, c.sprite);
    EXPECT_EQ(m->_ClaimButton->spriteState.pressedSprite, c.pressed);
    EXPECT_EQ(m->_AWCFreeCoins->enabled(), c.pulsing);
    EXPECT_EQ(m->_AWCFreeCoins->IsAnimating(), c.pulsing);
    hooks.main->RemoveGUIItemManager("MainMenu_Android");
    frames(1);
  }
  // The timer completing while the menu is shown turns the button ready and pulsing.
  bonusTime.remaining = 50;
  MainMenuScript* m = openMenu();
  // remaining is still 50, so the ready look has to come from this call and not from reading the
  // time again.
  m->EnabledClaimButton();
  frames(2);
  EXPECT_EQ(m->_TeClaimText->text(), " Claim ");
  EXPECT_TRUE(m->_AWCFreeCoins->IsAnimating());
}

TEST_F(MenuTest, BuildFlavoursShowTheirButtonsAndBackAlwaysAsksToQuit) {
  struct Case {
    std::string build;
    bool serviceButtons, quitButton;
  };
  // Values 0 and 6 show the service buttons without a quit button, 2 shows neither, and 3 shows
  // the quit button alone.
  for (const Case& c : {Case{"0", true, false}, Case{"2", false, false}, Case{"3", false, true}, Case{"6", true, false}}) {
    SCOPED_TRACE(c.build);
    Bridge()->SetExternalPreferences(c.build);
    MainMenuScript* m = openMenu();
    EXPECT_EQ(m->_GoMoreGames->activeSelf(), c.serviceButtons);
    EXPECT_EQ(m->_GoAchiveBtn->activeSelf(), c.serviceButtons);
    EXPECT_EQ(m->_GoLeaderBtn->activeSelf(), c.serviceButtons);
    EXPECT_EQ(m->_BackToMenuBtn->activeSelf(), c.quitButton);
    takeRequests();
    back();
    // takeRequests() empties the list as it reads it, so the quit request from the button below is
    // seen separately from this one.
    EXPECT_TRUE(has(takeRequests(), "ApplicationQuit "));
    if (c.quitButton) {
      click("BackToMenu");
      EXPECT_TRUE(has(takeRequests(), "ApplicationQuit "));
    }
    hooks.main->RemoveGUIItemManager("MainMenu_Android");
    frames(1);
  }
}

TEST_F(MenuTest, PlatformButtonsSendTheirRequests) {
  openMenu();
  // Requests sent while opening would break the exact comparisons in the loop.
  takeRequests();
  struct Case {
    std::string item, request;
  };
  for (const Case& c : {Case{"Achievements", "Show_Achievement "}, Case{"LeaderBoard", "Show_Score "},
                        Case{"MoreGames", "MoreGames "}}) {
    click(c.item);
    // Equality with a single-entry list means that a tap sends its own request and nothing else.
    EXPECT_EQ(takeRequests(), std::vector<std::string>{c.request}) << c.item;
  }
  EXPECT_FALSE(Bridge()->HasPendingCallBack());
  EXPECT_EQ(hooks.count("ButtonClick"), 3);
}

TEST_F(MenuTest, TrophyButtonOpensOneBoard) {
  trophyButtonShowsOneBoard([this] { openMenu(); });
}

TEST_F(MenuTest, ItemsOpenTheirScreens) {
  struct Case {
    std::string item, screen;
    // Points to a member of RecordingHooks, not to a manager, so the table names main, sub or
    // popup and hooks.*(c.manager) finds the actual one when the case runs.
    ScreenManager* RecordingHooks::*manager;
    // menuStays says whether the menu remains loaded beside the new screen, and menuEnabled
    // whether it still takes taps. DailyRewards leaves it enabled, Settings leaves it loaded but
    // disabled.
    bool menuStays, menuEnabled;
  };
  const Case cases[] = {
      {"Store", "ShopPage", &RecordingHooks::sub, false, false},
      {"Claim", "Free Coins", &RecordingHooks::sub, false, true},
      {"DailyRewards", "DailyRewards", &RecordingHooks::popup, true, true},
      {"Settings", "SettingsCanvasAndroidRizevoze", &RecordingHooks::sub, true, false},
      {"Credits", "CreditsPage", &RecordingHooks::popup, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    MainMenuScript* m = openMenu();
    click(c.item);
    ScreenManager* target = hooks.*(c.manager);
    EXPECT_GE(framesUntil([&] { return loaded(target, c.screen); }, 12), 0);
    EXPECT_EQ(loaded(hooks.main, "MainMenu_Android"), c.menuStays);
    // m belongs to the menu screen, so it is read only when the menu is still loaded. For the
    // other rows menuEnabled is not checked.
    if (c.menuStays) {
      EXPECT_EQ(m->_IsButtonInteractable, c.menuEnabled);
    }
    // All three managers are closed because a row can leave screens on two of them, such as the
    // menu on main and DailyRewards on popup.
    hooks.main->CloseScreenManager();
    hooks.sub->CloseScreenManager();
    hooks.popup->CloseScreenManager();
    frames(1);
  }
}

TEST_F(MenuTest, TheSettingsVariantFollowsTheBuildFlavour) {
  // Checked before this test sets any build value, so this is the variant used by default; the
  // value 1 then switches to the other one.
  EXPECT_EQ(MainMenuScript::SettingsScreenName(), "SettingsCanvasAndroidRizevoze");
  Bridge()->SetExternalPreferences("1");
  EXPECT_EQ(MainMenuScript::SettingsScreenName(), "SettingsCanvasAndroid");
  openMenu();
  click("Settings");
  EXPECT_TRUE(loaded(hooks.sub, "SettingsCanvasAndroid"));
  EXPECT_FALSE(loaded(hooks.sub, "SettingsCanvasAndroidRizevoze"));
}

TEST_F(MenuTest, CreditsBackReturnsToTheMenu) {
  for (bool byBackKey : {false, true}) {
    SCOPED_TRACE(byBackKey ? "back key" : "Back");
    // Opened directly, with no menu loaded, so a menu found on the main manager must have been
    // brought up by going back.
    open(hooks.popup, "CreditsPage");
    if (byBackKey) back();
    else click("Back");
    EXPECT_GE(framesUntil([&] { return loaded(hooks.main, "MainMenu_Android"); }, 12), 0);
    EXPECT_FALSE(loaded(hooks.popup, "CreditsPage"));
    hooks.main->CloseScreenManager();
    frames(1);
  }
}

TEST_F(MenuTest, CurrentSelectionLeadsToTheShopsPlayOrTheMenu) {
  struct Case {
    std::string how, screen;
    ScreenManager* RecordingHooks::*manager;
    // Expected content of hooks.playerLoadedForm. The two shops are told that CurrentSelection
    // opened them; the other exits leave it empty.
    std::string loadedForm;
  };
  // Case matters in the how column: "Back" is the button on the screen, "back" is the back key.
  const Case cases[] = {
      {"Player_Change", "PlayerShop", &RecordingHooks::sub, "CurrentSelection"},
      {"Ball_Change", "BallsSelection", &RecordingHooks::sub, "CurrentSelection"},
      {"Next", "TapToPlay", &RecordingHooks::main, ""},
      {"Back", "MainMenu_Android", &RecordingHooks::main, ""},
      {"back", "MainMenu_Android", &RecordingHooks::main, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // Without this, the name recorded by a shop row would still be there when the later rows
    // expect an empty string.
    hooks.playerLoadedForm.clear();
    open(hooks.sub, "CurrentSelection");
    takeRequests();
    if (c.how == "back") back();
    else click(c.how);
    EXPECT_GE(framesUntil([&] { return loaded(hooks.*(c.manager), c.screen); }, 60), 0);
    EXPECT_FALSE(loaded(hooks.sub, "CurrentSelection"));
    EXPECT_EQ(hooks.playerLoadedForm, c.loadedForm);
    // Only Next starts a game, so only that row expects the play event.
    EXPECT_EQ(has(takeRequests(), "GoogleAnalyticsEvent GamePlay_OnGameStart_Play"), c.how == "Next");
    hooks.main->CloseScreenManager();
    hooks.sub->CloseScreenManager();
    frames(1);
  }
}

}  // namespace
}  // namespace screenstest
