// GUIHandler's end of play: Time Attack shows "TimeOut" (at once, or 0.9 s later while the last
// pop-up is still open) for 1.3 s, then "Gameplay" goes and "Revive" opens on the popup
// manager; Arcade goes straight to the offer 0.6 s after the last goal was applied; declining
// leads to "Gameover"; the loading screen reloads the scene only after a restart or menu event.
#include "hud_fixture.h"

#include "gui/gui_items_manager_extended.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using hudtest::HudWorld;
using hudtest::PlayedClips;

class EndOfPlayTest : public HudWorld {
 protected:
  void SetUp() override {
    HudWorld::SetUp();
    AddTemplate(Main(), StubScreen("Gameplay"));
    AddTemplate(Main(), StubScreen("Gameover"));
    AddTemplate(Popup(), StubScreen("TimeOut"));
    AddTemplate(Popup(), StubScreen("Revive"));
    AddTemplate(Popup(), StubScreen("ScoreParticle"));
    Main().LoadGUIItemManager("Gameplay");
    game.gameState = HudGameState::GamePlay;
    Step();
    engine::audio::clearPlayLog();
  }
  // Game time from now at which a screen first shows as loaded on a manager.
  std::optional<double> SecondsUntilLoaded(ScreenManager& m, const std::string& name, double limit = 5) {
    const double t0 = Now();
    for (int i = 0; i < static_cast<int>(limit / kDt) + 1; ++i) {
      if (m.GetGUIItemManagerWithName(name)) return Now() - t0;
      Step();
    }
    return std::nullopt;
  }
  bool Loaded(ScreenManager& m, const std::string& name) { return m.GetGUIItemManagerWithName(name) != nullptr; }
};

TEST_F(EndOfPlayTest, TimeAttackShowsTimeOutAtOnceThenReviveAfter1_3Seconds) {
  game.siGameState = 2;
  game.gameTypes = HudGameType::TimeAttack;
  game.scoreAdded = true;
  game.refTime = 0.4f;
  hub->ReviveCondition();
  EXPECT_EQ(game.gameState, HudGameState::Revive);
  EXPECT_EQ(game.idleShooter, 1);
  auto timeOut = SecondsUntilLoaded(Popup(), "TimeOut");
  ASSERT_TRUE(timeOut);
  EXPECT_LE(*timeOut, kDt + 1e-9);
  EXPECT_FLOAT_EQ(game.refTime, 0.0f);
  EXPECT_EQ(PlayedClips(), std::vector<std::string>{"TimeOutPopUP"});
  auto revive = SecondsUntilLoaded(Popup(), "Revive");
  ASSERT_TRUE(revive);
  EXPECT_NEAR(*revive, 1.3, kDt + 1e-6);
  EXPECT_FALSE(Loaded(Main(), "Gameplay"));
  EXPECT_EQ(PlayedClips(), (std::vector<std::string>{"TimeOutPopUP", "Revive"}));
  EXPECT_EQ(Names(Popup()), (std::vector<std::string>{"TimeOut", "Revive"}));
}

TEST_F(EndOfPlayTest, TimeAttackWithThePopUpStillOpenWaits0_9SecondsForTimeOut) {
  game.siGameState = 2;
  game.scoreAdded = false;
  hub->ReviveCondition();
  auto timeOut = SecondsUntilLoaded(Popup(), "TimeOut");
  ASSERT_TRUE(timeOut);
  EXPECT_NEAR(*timeOut, 0.9, kDt + 1e-6);
  auto revive = SecondsUntilLoaded(Popup(), "Revive");
  ASSERT_TRUE(revive);
  EXPECT_NEAR(*revive, 1.3, kDt + 1e-6);
}

TEST_F(EndOfPlayTest, ArcadeGoesStraightToTheOfferAfter0_6Seconds) {
  game.siGameState = 1;
  game.scoreAdded = true;
  hub->ReviveCondition();
  EXPECT_EQ(game.gameState, HudGameState::Revive);
  auto revive = SecondsUntilLoaded(Popup(), "Revive");
  ASSERT_TRUE(revive);
  EXPECT_NEAR(*revive, 0.6, kDt + 1e-6);
  EXPECT_FALSE(Loaded(Main(), "Gameplay"));
  EXPECT_FALSE(Loaded(Popup(), "TimeOut"));
  EXPECT_EQ(PlayedClips(), std::vector<std::string>{"Revive"});
  EXPECT_FLOAT_EQ(game.refTime, -1.0f);  // the clock is Time Attack's only
}

TEST_F(EndOfPlayTest, ArcadeWaitsForTheLastGoalToBeAppliedBeforeTheOffer) {
  game.siGameState = 1;
  game.scoreAdded = false;  // the last goal's pop-up is still open
  hub->ReviveCondition();
  StepSeconds(2);
  EXPECT_FALSE(Loaded(Popup(), "Revive"));
  EXPECT_TRUE(Loaded(Main(), "Gameplay"));
  game.scoreAdded = true;  // it closed
  auto revive = SecondsUntilLoaded(Popup(), "Revive");
  ASSERT_TRUE(revive);
  EXPECT_NEAR(*revive, 0.6, 2 * kDt + 1e-6);
}

TEST_F(EndOfPlayTest, NoModeChosenRoutesNowhere) {
  game.siGameState = 0;
  hub->ReviveCondition();
  EXPECT_EQ(game.gameState, HudGameState::Revive);
  StepSeconds(3);
  EXPECT_FALSE(Loaded(Popup(), "Revive"));
  EXPECT_FALSE(Loaded(Popup(), "TimeOut"));
  EXPECT_TRUE(Loaded(Main(), "Gameplay"));
}

TEST_F(EndOfPlayTest, DecliningTheOfferSetsGameOverAndShowsGameoverAfterTheOffersExit) {
  game.siGameState = 1;
  hub->ReviveCondition();
  ASSERT_TRUE(SecondsUntilLoaded(Popup(), "Revive"));
  StepSeconds(0.5);
  auto* offer = dynamic_cast<GuiItemsManagerExtended*>(Popup().GetGUIItemManagerWithName("Revive"));
  ASSERT_NE(offer, nullptr);
  hub->OnGameOver(offer);
  EXPECT_EQ(game.gameState, HudGameState::GameOver);
  Step();
  EXPECT_TRUE(Loaded(Popup(), "Revive"));  // its exit (0.2 s) plays first
  EXPECT_FALSE(Loaded(Main(), "Gameover"));
  auto over = SecondsUntilLoaded(Main(), "Gameover");
  ASSERT_TRUE(over);
  EXPECT_NEAR(*over, 0.2, 2 * kDt + 1e-6);
  EXPECT_FALSE(Loaded(Popup(), "Revive"));
}

TEST_F(EndOfPlayTest, TheLoadingScreenReloadsOnlyAfterARestartOrMenuEvent) {
  int builds = 0;
  world().registerScene(GUIHandler::kGameScene, [&](engine::World& w) {
    ++builds;
    w.createObject("Rebuilt");
  });
  world().setTimeScale(0);
  hub->DisplayLoadingScreen();
  Step();
  EXPECT_EQ(builds, 0);
  EXPECT_FLOAT_EQ(world().timeScale(), 0.0f);
  hub->_bApplicationLoaded = true;
  hub->DisplayLoadingScreen();
  EXPECT_FLOAT_EQ(world().timeScale(), 1.0f);
  Step();
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(world().activeScene(), GUIHandler::kGameScene);
  EXPECT_NE(world().find("Rebuilt"), nullptr);
  EXPECT_EQ(world().find("GUIHandler"), nullptr);  // the old hub went with the old scene
}

}  // namespace
