// The play screens' behaviour: the gameplay screen's start (mode set-up, state, registered
// texts, played-with marks, the revive refill), its pause by the button and by the back key;
// the score pop-ups (texts handed to the hub, the scoring when a goal's opens, the coins line
// placed, exit after 1 s, the goal applied when they close); tap to play, once.
#include "hud_fixture.h"

#include "bridge/external_interface_handler.h"
#include "gameplay/hud/game_play_script.h"
#include "gameplay/hud/hud_scene.h"
#include "gameplay/hud/score_particle_manager.h"
#include "gameplay/hud/tap_to_play.h"
#include "gameplay/pref_keys.h"

#include "gui/gui_animator.h"

#include "engine/ui/ui_query.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using hudtest::HudWorld;
using hudtest::PlayedClips;

// Opens the gameplay, score pop-up and tap-to-play screens in a simulated HUD world and checks
// what they do to the game around them. Each test prepares `game`, `data` or the preferences,
// loads a screen by name on one of the hub's managers and steps frames. It then compares texts,
// game state and the calls recorded in `game.calls`. SetUp registers the play templates and adds a
// stub named Pause, so pausing has a screen to open. Several tests empty the call record just
// before the part they measure, so that the counts belong to that part alone.
class PlayScreensTest : public HudWorld {
 protected:
  void SetUp() override {
    HudWorld::SetUp();
    // A static member outlives a single test, so it is put back to null here and nothing set
    // elsewhere in the process carries over.
    ExternalInterfaceHandler::sGatewayFactory = nullptr;
    for (const HudScreenTemplate& t : HudPlayScreenTemplates()) {
      std::string error;
      // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with only
      // some of the templates registered.
      ASSERT_TRUE(hub->Manager(t.manager)->AddTemplate(t.file, error)) << error;
    }
    AddTemplate(Sub(), StubScreen("Pause"));
  }
  // Returns null when no screen of that name is loaded and also when it is of another class, so
  // callers assert the result before using it. The default of 40 frames gives the entry animation
  // time to run.
  template <typename S>
  S* Open(ScreenManager& m, const std::string& name, int frames = 40) {
    m.LoadGUIItemManager(name);
    Step(frames);
    return dynamic_cast<S*>(m.GetGUIItemManagerWithName(name));
  }
  // Compares the whole recorded string, arguments included: "UpdateScore" does not count
  // "ScoreUpdate BallValue".
  int Count(const std::string& call) const { return static_cast<int>(std::count(game.calls.begin(), game.calls.end(), call)); }
};

TEST_F(PlayScreensTest, GameplayStartSetsUpTheModeEntersPlayAndRegistersItsTexts) {
  // The stored numbers choose the keys that get marked: 2 and 3 here lead to Player_2 and Ball_3
  // being set to 1 below.
  prefs().setInt(PrefKeys::PlayerNumb, 2);
  prefs().setInt(PrefKeys::BallNumb, 3);
  data->_iAwardedCoins = 0;
  data->_iBallsOfferd = 5;
  game.gameTypes = HudGameType::Arcade;
  // With None in place of Revive this is a fresh start, which is why the bar refill is expected
  // zero times.
  game.gameState = HudGameState::None;
  auto* s = Open<GamePlayScript>(Main(), "Gameplay");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(game.gameState, HudGameState::GamePlay);
  EXPECT_FALSE(game.pauseButtonsClicked);
  EXPECT_EQ(s->_TeGamePlaytext->text(), "Balls Left ");
  EXPECT_EQ(s->_TeBallsRemains->text(), " 5");
  EXPECT_EQ(s->_TeCoins->text(), "0");
  EXPECT_EQ(game.fadeTextures, std::vector<int>{3});
  EXPECT_EQ(prefs().getInt("Player_2"), 1);
  EXPECT_EQ(prefs().getInt("Ball_3"), 1);
  EXPECT_EQ(game.playedWithAll, 1);
  EXPECT_EQ(Count("SetQuickShotBarValue bar 1"), 0);  // only after a revive
  // No frame is stepped between these writes and the checks, so each setter has to reach the open
  // screen's text directly.
  data->_CurrentScore(350);
  data->_CurrentCombos(2);
  data->_GoalsMadeText(4);
  data->_BallsRemaining(3);
  EXPECT_EQ(s->_TeScore->text(), " 350");
  EXPECT_EQ(s->_TeCombos->text(), " 2");
  EXPECT_EQ(s->_TeBasket->text(), " 4");
  EXPECT_EQ(s->_TeBallsRemains->text(), " 3");
  // While it exists no full-screen ad may come with the app's return; after it, they may again.
  ExternalInterfaceHandler* bridge = ExternalInterfaceHandler::Instance();
  EXPECT_EQ(bridge->ExternalBackGroundAds(), eEXTERNAL_BackGround_FullAds::Deactivate);
  Main().RemoveGUIItemManager("Gameplay");
  Step();
  EXPECT_EQ(bridge->ExternalBackGroundAds(), eEXTERNAL_BackGround_FullAds::Activate);
}

// The Revive state must be set before the load, since the screen's start reads it and then
// replaces it with GamePlay. No reset and a reference time still at 12 show that the interrupted
// run goes on instead of beginning again.
TEST_F(PlayScreensTest, AfterAReviveTheGameplayScreenRefillsTheQuickShotBarAndKeepsTheStock) {
  game.gameTypes = HudGameType::TimeAttack;
  game.gameState = HudGameState::Revive;
  game.refTime = 12;
  auto* s = Open<GamePlayScript>(Main(), "Gameplay");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Count("SetQuickShotBarValue bar 1"), 1);
  EXPECT_EQ(Count("FillBarAccleration bar 1 10"), 1);
  EXPECT_FLOAT_EQ(game.refTime, 12.0f);
  EXPECT_EQ(game.resets, 0);
  EXPECT_EQ(s->_TeGamePlaytext->text(), "Time Left ");
  EXPECT_EQ(game.gameState, HudGameState::GamePlay);
}

TEST_F(PlayScreensTest, ThePauseButtonOpensPauseAndTouchingItIsNoFlick) {
  auto* s = Open<GamePlayScript>(Main(), "Gameplay");
  ASSERT_NE(s, nullptr);
  std::string why;
  // Goes through the UI lookup by object name instead of calling the handler, so the button itself
  // has to be present and wired. On failure `why` holds the reason.
  ASSERT_TRUE(engine::clickByName(world(), "Pause", why)) << why;
  EXPECT_TRUE(game.inputOnPauseButton);
  EXPECT_EQ(game.gameState, HudGameState::Pause);
  EXPECT_EQ(game.pauses, 1);
  EXPECT_EQ(PlayedClips(), std::vector<std::string>{"ButtonClick"});
  EXPECT_EQ(Names(Sub()), std::vector<std::string>{"Pause"});
}

TEST_F(PlayScreensTest, TheBackKeyClosesAnOpenScorePopUpAppliesItsGoalAndPauses) {
  auto* s = Open<GamePlayScript>(Main(), "Gameplay");
  ASSERT_NE(s, nullptr);
  Popup().LoadGUIItemManager("ScoreParticle");
  // Five frames are far fewer than the pop-up's one second on screen, so it is still open when the
  // back key comes.
  Step(5);
  ASSERT_EQ(Names(Popup()), std::vector<std::string>{"ScoreParticle"});
  EXPECT_FALSE(s->_GoPauseButton->activeSelf());
  game.calls.clear();
  world().input().pushKey(engine::Key::Back);
  // One frame has to do all of it: close the pop-up, apply its goal, open Pause and count a single
  // pause. Because closing applies the goal, pausing in the middle of a pop-up loses no score.
  Step();
  EXPECT_TRUE(Names(Popup()).empty());
  EXPECT_EQ(Count("UpdateScore"), 1);
  EXPECT_TRUE(game.scoreAdded);
  EXPECT_EQ(game.gameState, HudGameState::Pause);
  EXPECT_EQ(Names(Sub()), std::vector<std::string>{"Pause"});
  EXPECT_EQ(game.pauses, 1);
  // Paused: the pop-up's close does not bring the pause button back.
  game.inPause = true;
  Popup().LoadGUIItemManager("GoalMiss");
  Step(100);
  EXPECT_FALSE(s->_GoPauseButton->activeSelf());
}

TEST_F(PlayScreensTest, AGoalsPopUpIsFilledByTheScoringLeavesAfterASecondAndAppliesTheGoal) {
  auto* s = Open<GamePlayScript>(Main(), "Gameplay");
  ASSERT_NE(s, nullptr);
  game.scoreAdded = false;  // the goal cleared it
  game.calls.clear();
  Popup().LoadGUIItemManager("ScoreParticle");
  auto* pop = dynamic_cast<ScoreParticleManager*>(Popup().GetGUIItemManagerWithName("ScoreParticle"));
  ASSERT_NE(pop, nullptr);
  EXPECT_FALSE(s->_GoPauseButton->activeSelf());  // hidden as soon as it is created
  // Checked before the first step, so the hand-over must happen on creation; the scoring call that
  // fills these texts is recorded one frame later.
  EXPECT_EQ(hub->_TeScore.get(), pop->_ScoreText.get());
  EXPECT_EQ(hub->_TeAnyValue.get(), pop->_TeMiddleValue.get());
  const double opened = Now();
  Step();
  EXPECT_EQ(game.calls, std::vector<std::string>{"ScoreUpdate BallValue"});
  double closed = 0;
  // The cap of 200 frames keeps a pop-up that never closes from hanging the test; the time check
  // then fails instead. `closed` ends as the time of the frame in which the name was no longer
  // found.
  for (int i = 0; i < 200 && Popup().GetGUIItemManagerWithName("ScoreParticle"); ++i) {
    Step();
    closed = Now();
  }
  // One second, then the 0.25 s exit.
  EXPECT_NEAR(closed - opened, 1.0 + 0.25, 0.06);
  EXPECT_EQ(Count("UpdateScore"), 1);
  EXPECT_TRUE(game.scoreAdded);
  EXPECT_TRUE(s->_GoPauseButton->activeSelf());
}

TEST_F(PlayScreensTest, TheCoinsLineTakesThePlaceOfTheRowTheScoringLeavesFree) {
  Popup().LoadGUIItemManager("ScoreParticle");
  auto* pop = dynamic_cast<ScoreParticleManager*>(Popup().GetGUIItemManagerWithName("ScoreParticle"));
  ASSERT_NE(pop, nullptr);
  // Has to come before the frames are stepped, so that the entry animation already runs towards
  // the new position.
  hub->PlaceCoinsTextAt(eHubText::_TeQuickValue);
  auto look = [](engine::Text* t, eAnimatedStateType type) {
    return t->gameObject().getComponent<GUIAnimator>()->GetAnimationStateWithType(type)->_Position;
  };
  // Both the resting and the leaving position are needed in portrait and in landscape. If one were
  // left out, the coins line would go to its former row in that orientation or on its way out.
  for (eAnimatedStateType type : {eAnimatedStateType::PTPostEnter, eAnimatedStateType::LSPostEnter,
                                  eAnimatedStateType::PTPostExit, eAnimatedStateType::LSPostExit}) {
    SCOPED_TRACE(static_cast<int>(type));
    EXPECT_EQ(look(pop->_CoinsText.get(), type), look(pop->_TeQuickShotBonusValue.get(), type));
  }
  Step(40);  // the entry animates the coins line into that row
  auto* coins = pop->_CoinsText->gameObject().getComponent<engine::RectTransform>();
  auto* quick = pop->_TeQuickShotBonusValue->gameObject().getComponent<engine::RectTransform>();
  EXPECT_NEAR(coins->anchoredPosition().y, quick->anchoredPosition().y, 0.5f);
}

TEST_F(PlayScreensTest, TimeOutClearsTheScoreFlagWhileOpenAndTheBonusPopUpSounds) {
  // Starting from true shows that the false after the load is the pop-up's doing, and that the
  // later true is set again when it closes.
  game.scoreAdded = true;
  Popup().LoadGUIItemManager("TimeOut");
  EXPECT_FALSE(game.scoreAdded);
  Step(120);
  EXPECT_TRUE(Names(Popup()).empty());
  EXPECT_TRUE(game.scoreAdded);
  game.calls.clear();
  Popup().LoadGUIItemManager("Bonus_Popup");
  // One frame is enough to show that no scoring runs, since a goal's pop-up records its scoring
  // call within its first frame.
  Step();
  EXPECT_EQ(PlayedClips(), std::vector<std::string>{"BonusPopup"});
  EXPECT_TRUE(game.calls.empty());  // only a goal's pop-up runs the scoring
}

TEST_F(PlayScreensTest, TapToPlayStartsTheMusicAndWalkInAndStartsPlayOnce) {
  auto* tap = Open<TapToPlay>(Main(), "TapToPlay");
  ASSERT_NE(tap, nullptr);
  EXPECT_EQ(game.walkIns, 1);
  EXPECT_NE(sound->CurrentFader(), nullptr);  // fading to the gameplay track
  std::string why;
  ASSERT_TRUE(engine::clickByName(world(), "Tap To Play", why)) << why;
  EXPECT_EQ(game.tapToPlayLoads, 1);
  // Holding the back key, the walk-in's arrival and another tap start nothing more.
  for (int i = 0; i < 10; ++i) {
    world().input().pushKey(engine::Key::Back);
    Step();
  }
  tap->LoadGameplay();
  // The result is left unchecked: whether or not the click still reaches the button, the load
  // count has to stay at 1.
  engine::clickByName(world(), "Tap To Play", why);
  EXPECT_EQ(game.tapToPlayLoads, 1);
}

TEST_F(PlayScreensTest, TheBackKeyOnTapToPlayStartsPlayEvenDuringItsEntry) {
  Main().LoadGUIItemManager("TapToPlay");
  Step();
  auto* tap = dynamic_cast<TapToPlay*>(Main().GetGUIItemManagerWithName("TapToPlay"));
  ASSERT_NE(tap, nullptr);
  // Guards the point of the test: if the entry were already over, the key press would only cover
  // the ordinary case.
  ASSERT_TRUE(tap->IsAnimating());
  world().input().pushKey(engine::Key::Back);
  Step();
  EXPECT_EQ(game.tapToPlayLoads, 1);
}

}  // namespace
