// The pause screen over play: what it sets up, and continue (button or back key), restart and
// the way to the menu.
#include "screens_fixture.h"

#include "screens/game_pause.h"

namespace screenstest {
namespace {

class PauseTest : public ScreensWorld {
 protected:
  // Gameplay is loaded first because opening the pause screen must disable it. Requests are
  // dropped between the two loads, so those that remain come from the pause screen.
  GamePause* openPause() {
    gameplay = open(hooks.main, "Gameplay");
    takeRequests();
    return open<GamePause>(hooks.sub, "Pause");
  }
  // Set by openPause and not owned; it must not be used once Gameplay has been removed from the
  // main manager.
  GUIItemsManager* gameplay = nullptr;
};

TEST_F(PauseTest, OpeningFreezesTheGameplayScreenAndRegistersTheCounters) {
  // Starts with background ads off, so the Activate checked below has to come from opening the
  // screen.
  Bridge()->ExternalBackGroundAds(eEXTERNAL_BackGround_FullAds::Deactivate);
  GamePause* p = openPause();
  EXPECT_FALSE(hooks.pauseButtonShown);
  EXPECT_TRUE(hooks.modesInPause);
  EXPECT_FALSE(gameplay->_IsButtonInteractable);
  EXPECT_TRUE(has(takeRequests(), "GoogleAnalyticsScreen PauseScreen"));
  EXPECT_EQ(Bridge()->ExternalBackGroundAds(), eEXTERNAL_BackGround_FullAds::Activate);
  // Whole lists are compared, so each counter must have exactly one registered text, the one on
  // this screen.
  EXPECT_EQ(hooks.registered[eHubTextList::Fired], std::vector<Text*>{p->_TeTotalBalls.get()});
  EXPECT_EQ(hooks.registered[eHubTextList::Wastage], std::vector<Text*>{p->_TeWastedBalls.get()});
  EXPECT_EQ(hooks.registered[eHubTextList::Goals], std::vector<Text*>{p->_TeBasket.get()});
  EXPECT_EQ(hooks.registered[eHubTextList::Combos], std::vector<Text*>{p->_TeCombos.get()});
  EXPECT_EQ(hooks.registered[eHubTextList::Bonus], std::vector<Text*>{p->_Tebonus.get()});
}

TEST_F(PauseTest, ContinueOrBackResumesPlay) {
  for (bool byBackKey : {false, true}) {
    SCOPED_TRACE(byBackKey ? "back key" : "Continue");
    hooks.calls.clear();
    // Reset for each pass, or the value left by the first would satisfy the check in the second.
    hooks.pauseButtonsClicked = false;
    openPause();
    if (byBackKey) back();
    else click("Continue");
    EXPECT_TRUE(hooks.pauseButtonsClicked);
    EXPECT_EQ(hooks.count("RestartInput"), 1);
    EXPECT_EQ(hooks.count("OnResumeEvent"), 1);
    EXPECT_FALSE(hooks.modesInPause);
    EXPECT_TRUE(hooks.pauseButtonShown);
    // Only the tap on the button is recorded as a click; the back key resumes without one.
    EXPECT_EQ(hooks.count("ButtonClick"), byBackKey ? 0 : 1);
    // The basic fade: five frames, then the screen is gone and nothing follows it.
    EXPECT_TRUE(loaded(hooks.sub, "Pause"));
    // The lower bound rejects a screen that vanishes at once, and also the negative count returned
    // when it is still there after 8 frames.
    EXPECT_GE(framesUntil([&] { return !loaded(hooks.sub, "Pause"); }, 8), 3);
    frames(10);
    EXPECT_FALSE(loaded(hooks.main, "LoadingCanvas"));
    hooks.main->RemoveGUIItemManager("Gameplay");
    frames(1);
  }
}

TEST_F(PauseTest, RestartAndMainMenuGoThroughTheLoadingScreen) {
  struct Case {
    std::string item, event;
    bool analytics;
  };
  for (const Case& c : {Case{"Restart", "OnGameRestartEvent", true}, Case{"Mainmenu", "OnGoToMainMenuEvent", false}}) {
    SCOPED_TRACE(c.item);
    hooks.calls.clear();
    openPause();
    // Opening has already switched the ads on, so they are turned off again to show that leaving
    // switches them on too.
    Bridge()->ExternalBackGroundAds(eEXTERNAL_BackGround_FullAds::Deactivate);
    click(c.item);
    EXPECT_EQ(hooks.count(c.event), 1);
    // Restart and the way to the menu leave the game, so neither may also report a resume.
    EXPECT_EQ(hooks.count("OnResumeEvent"), 0);
    EXPECT_TRUE(hooks.pauseButtonsClicked);
    EXPECT_EQ(Bridge()->ExternalBackGroundAds(), eEXTERNAL_BackGround_FullAds::Activate);
    EXPECT_EQ(has(takeRequests(), "GoogleAnalyticsEvent GamePlay_OnGameStart_PauseRetry"), c.analytics);
    // Fade (5 frames), then the ad-index delays (6 and 2 steps) before the loading screen.
    const int n = framesUntil([&] { return loaded(hooks.main, "LoadingCanvas"); }, 40);
    // The fade and the two delays add up to 13 steps. A bound of 10 leaves some slack, yet fails
    // if the longer delay is skipped or the screen never loads.
    EXPECT_GE(n, 10);
    EXPECT_FALSE(loaded(hooks.sub, "Pause"));
    hooks.main->CloseScreenManager();
    frames(1);
  }
}

TEST_F(PauseTest, TheLoadingScreenReloadsAfterOneSecond) {
  hooks.main->LoadGUIItemManager("LoadingCanvas");
  // 0.95 s stops just short of the second and 0.1 s more reaches 1.05, just past it. The last two
  // seconds show that the reload does not repeat.
  seconds(0.95);
  EXPECT_EQ(hooks.count("DisplayLoadingScreen"), 0);
  seconds(0.1);
  EXPECT_EQ(hooks.count("DisplayLoadingScreen"), 1);
  seconds(2);
  EXPECT_EQ(hooks.count("DisplayLoadingScreen"), 1);
}

}  // namespace
}  // namespace screenstest
