// The HUD in the real game scene "SideControl" with the shot and the game modes, on real
// physics through the World's frame loop: direct play in each mode shows "Gameplay" set up for
// the mode; the end of play routes through "TimeOut" (Time Attack) to "Revive"; the tap-to-play
// path starts a game once.
#include "hud_test_support.h"

#include "gameplay/data_handler.h"
#include "gameplay/hud/game_play_script.h"
#include "gameplay/hud/gui_handler.h"
#include "gameplay/hud/hud_calls.h"
#include "gameplay/hud/hud_scene.h"
#include "gameplay/hud/hud_scripting.h"
#include "gameplay/levels/game_calls.h"
#include "gameplay/modes/game_mode_handler.h"
#include "gameplay/scene/side_control_scene.h"
#include "gameplay/shot/bb_game_manager.h"
#include "gameplay/shot/bb_side_control_handler.h"
#include "gameplay/shot/shot_scene.h"
#include "gameplay/sound/sound_handler.h"

#include "gui/screen_manager.h"

#include "engine/core/random.h"
#include "engine/platform/script.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/ui_query.h"

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using hudtest::PlayedClips;

// The revive offer and the pause screen are another area's screens; plain ones stand in for them.
std::string StandIn(const char* name) {
  // The name is pasted into the JSON without escaping, so it must not contain quotes or
  // backslashes.
  return std::string(R"({"name": ")") + name + R"(", "screen": {"class": "GuiItemsManagerExtended"},
  "root": {"canvas": {"sortingOrder": 20}, "canvasGroup": {}, "children": [{"name": "Panel", "image": {}, "item": "Image"}]}})";
}

class HudSceneTest : public hudtest::WorldTest {
 protected:
  // Clears what outlives a world (hooks, scene contributors) before registering anew. The
  // registrations come last, because the clear would remove them, and they must be done before
  // Load builds the scene.
  void SetUp() override {
    WorldTest::SetUp();
    // A fixed seed gives each test the same run of random numbers, so timings and outcomes repeat.
    engine::random().setSeed(7);
    HudCalls::reset();
    GameCalls::reset();
    // Without this, contributors from an earlier test would still be listed when this one
    // registers its own.
    clearSideControlContributors();
    // Created on the fresh world before a scene is loaded, so the scene's objects find physics in
    // place.
    physics = std::make_unique<engine::PhysicsWorld>(world());
    prefs().setInt("InitialVolume", 1);
    prefs().setFloat("SoundsVolume", 1.0f);
    prefs().setFloat("MusicVolume", 1.0f);
    static bool added = false;
    if (!added) {
      added = true;
      std::vector<HudScreenTemplate> standIns;
      for (auto [name, manager] : {std::pair{"Revive", eScreenManager::Popup}, std::pair{"Pause", eScreenManager::Sub}}) {
        std::string file = (std::filesystem::temp_directory_path() / (std::string("hv-hud-") + name + ".json")).string();
        // The temporary stream closes with this statement, so the file is complete before it is
        // registered.
        std::ofstream(file) << StandIn(name);
        standIns.push_back({name, file, manager});
      }
      AddHudScreenTemplates(standIns);
    }
    registerSideControlScene(world());
    registerShotArea();
    registerHudArea();
  }
  void TearDown() override {
    // The scene goes while the physics world still exists, so objects destroyed with it can still
    // reach it.
    world_.reset();
    physics.reset();
    clearSideControlContributors();
    // This static survives the world, and a value left at 2 would carry Time Attack into the next
    // test.
    BBGameManager::_siGameState = 0;
    HudCalls::reset();
    GameCalls::reset();
    WorldTest::TearDown();
  }
  // The mode must be set before the scene loads, as the scene picks it up while starting: 1 starts
  // Arcade, 2 starts Time Attack, and 0 starts neither. The ASSERTs leave this helper and not the
  // test.
  void Load(int siGameState) {
    BBGameManager::_siGameState = siGameState;
    world().loadSceneNow(kSideControlScene);
    ASSERT_TRUE(lastSideControlError().empty()) << lastSideControlError();
    ASSERT_NE(GUIHandler::_sinstance.get(), nullptr);
  }
  ScreenManager& Main() { return *GUIHandler::_sinstance->_MainScreenManager; }
  ScreenManager& Popup() { return *GUIHandler::_sinstance->_PopupScreenManager; }
  ScreenManager& Sub() { return *GUIHandler::_sinstance->_SubScreenManager; }
  bool Loaded(ScreenManager& m, const char* name) { return m.GetGUIItemManagerWithName(name) != nullptr; }
  // Checks before stepping, so a condition that already holds gives 0 seconds. That still counts
  // as a result, because ASSERT_TRUE on the optional tests for presence and not for the value.
  // With a limit of 3 and frames of 0.02 s it makes up to 151 checks, then returns nothing. The
  // answer is exact to one frame.
  std::optional<double> SecondsUntil(const std::function<bool()>& done, double limit) {
    const double t0 = Now();
    for (int i = 0; i <= static_cast<int>(limit / kDt); ++i) {
      if (done()) return Now() - t0;
      Step();
    }
    return std::nullopt;
  }
  // Counts from the last clearing of the play log, so clear it first when earlier sounds must not
  // count.
  int Played(const std::string& clip) {
    int n = 0;
    for (const std::string& c : PlayedClips()) n += c == clip;
    return n;
  }

  std::unique_ptr<engine::PhysicsWorld> physics;
};

TEST_F(HudSceneTest, TimeAttackPlaysOutToTimeOutAndThenTheReviveOffer) {
  Load(2);
  // Takes 75 frames. With a minute on the clock, 58.5 seconds are left, which the stock text below
  // shows as 58.
  StepSeconds(1.5);
  ASSERT_TRUE(Loaded(Main(), "Gameplay"));
  GamePlayScript* screen = GamePlayScript::_sInstance.get();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(BBGameManager::sInstance->_eGameState, eGameState::GamePlay);
  EXPECT_EQ(screen->_TeGamePlaytext->text(), "Time Left ");
  EXPECT_EQ(screen->_TeBallsRemains->text(), " 58");  // the clock shows whole seconds left
  GameModeHandler* modes = GameModeHandler::_instance.get();
  ASSERT_NE(modes, nullptr);
  // Jumps close to the end instead of stepping through a minute. At 0.02 s a frame, 0.3 s is about
  // 15 frames, well inside the 3 second limit below.
  modes->_fRefTime = 0.3f;  // the last moments of the game, no shot in the air
  modes->_bIsReleased = false;
  // From here on the log holds just the end of the game, so both clip counts below refer to it.
  engine::audio::clearPlayLog();
  auto timeOut = SecondsUntil([&] { return Loaded(Popup(), "TimeOut"); }, 3);
  ASSERT_TRUE(timeOut);
  EXPECT_EQ(BBGameManager::sInstance->_eGameState, eGameState::Revive);
  EXPECT_EQ(Played("TimeOutPopUP"), 1);
  // The measurement starts anew when "TimeOut" is seen, so the 1.3 seconds below is the gap
  // between the two pop-ups and not the time since the clock was changed.
  auto revive = SecondsUntil([&] { return Loaded(Popup(), "Revive"); }, 3);
  ASSERT_TRUE(revive);
  // Both ends of the gap are seen to the nearest frame, hence a tolerance of two frames plus a
  // little for rounding.
  EXPECT_NEAR(*revive, 1.3, 2 * kDt + 1e-6);
  EXPECT_FALSE(Loaded(Main(), "Gameplay"));
  EXPECT_EQ(Played("Revive"), 1);
  EXPECT_FLOAT_EQ(modes->_fRefTime, 0.0f);
}

TEST_F(HudSceneTest, AScriptedTimeAttackGameWithoutShotsEndsAfterItsMinuteAndReportsIt) {
  using json = nlohmann::json;
  // The registry is shared by the whole process, so it is emptied before the HUD's entries are
  // registered and again at the end. Clearing after registering would leave the script without
  // them.
  engine::platform::ScriptRegistry::instance().clear();
  registerHudScripting();
  std::string error;
  // The script uses the same frame length as Step. Its first wait allows 70 seconds for a game of
  // 60, so a clock that never runs out fails the wait instead of hanging the test.
  auto script = engine::platform::parseScript(
      json{{"dt", kDt},
           {"events", json::array({{{"wait_screen", "TimeOut"}, {"timeout", 70}}, {{"snapshot", "timeout"}},
                                   {{"wait_screen", "Revive"}, {"timeout", 5}}, {{"wait", 0.5}}})}},
      "time_attack.json", error);
  ASSERT_TRUE(script) << error;
  Load(2);
  // Cleared after the load, so sounds from before the script starts are not in the log.
  engine::audio::clearPlayLog();
  engine::platform::ScriptRunner runner(*script, world());
  ASSERT_TRUE(runner.prepare(error)) << error;
  // The runner does not step the world itself; the test does so between its two calls. Both must
  // surround the same frame.
  while (!runner.finished()) {
    runner.beforeFrame();
    Step();
    runner.afterFrame();
  }
  // "end" means the script ran through its events. Another ending prints the runner's own reason.
  EXPECT_EQ(runner.exitKind(), "end") << runner.failure();
  json r = runner.report();
  // The snapshot is taken when "TimeOut" shows, so its time is the length of the game. The
  // tolerance of 0.2 s is ten frames.
  EXPECT_NEAR(r["snapshots"]["timeout"]["seconds"].get<double>(), 60, 0.2);
  EXPECT_EQ(r["snapshots"]["timeout"]["screens"]["main"], json::array({"Gameplay"}));
  EXPECT_EQ(r["snapshots"]["timeout"]["screens"]["popup"], json::array({"TimeOut"}));
  // The state half a second after the offer came up: "Gameplay" and "TimeOut" are both gone and
  // "Revive" is the one screen left.
  EXPECT_EQ(r["screens"], (json{{"main", json::array()}, {"sub", json::array()}, {"popup", {"Revive"}}}));
  // The buzzer in each of the last five seconds, then the time-out and the offer (the music and
  // the shooter's dribble aside).
  std::vector<std::string> tail;
  for (const json& s : r["sounds"])
    if (s["clip"] != "Gameplay" && s["clip"] != "MainMenu" && s["clip"] != "BallTap") tail.push_back(s["clip"]);
  // This constructor makes five copies of the name, one for each of the last five seconds. The
  // comparison below checks order as well as number.
  std::vector<std::string> expected(5, "TimeOutBuzzer");
  expected.push_back("TimeOutPopUP");
  expected.push_back("Revive");
  EXPECT_EQ(tail, expected);
  EXPECT_EQ(r["data"]["_CurrentScore"], 0);
  EXPECT_EQ(r["data"]["_Timeremains"], 0);
  engine::platform::ScriptRegistry::instance().clear();
}

TEST_F(HudSceneTest, ArcadeShowsItsStockAndGoesStraightToTheOfferWhenTheBallsAreOut) {
  Load(1);
  StepSeconds(1.0);
  ASSERT_TRUE(Loaded(Main(), "Gameplay"));
  GamePlayScript* screen = GamePlayScript::_sInstance.get();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->_TeGamePlaytext->text(), "Balls Left ");
  EXPECT_EQ(screen->_TeBallsRemains->text(), " 5");
  EXPECT_EQ(screen->_TeScore->text(), " 0");
  // Called with a value it sets the stock, and called without one it reads it. The text is checked
  // with no frame in between, so the setter itself must update the screen.
  DataHandler::_instance->_BallsRemaining(0);  // the last ball missed
  EXPECT_EQ(screen->_TeBallsRemains->text(), " 0");
  auto revive = SecondsUntil([&] { return Loaded(Popup(), "Revive"); }, 3);
  ASSERT_TRUE(revive);
  // Arcade has no "TimeOut" step, so the offer comes after 0.6 s, here allowed to be three frames
  // (0.06 s) off.
  EXPECT_NEAR(*revive, 0.6, 3 * kDt);
  EXPECT_FALSE(Loaded(Popup(), "TimeOut"));
  EXPECT_FALSE(Loaded(Main(), "Gameplay"));
  EXPECT_EQ(BBGameManager::sInstance->_eGameState, eGameState::Revive);
}

// The breakdown the scoring writes into the real pop-up, case by case (quick-shot bonus and
// balls earned present or not), where the coins line ends up, and the goal applied on closing.
struct BreakdownCase {
  // The two inputs of a case. The strings that follow are the expected texts, compared exactly, so
  // their padding spaces count.
  int bonus, balls;
  const char *quickLabel, *quickValue, *ballsLabel, *ballsValue, *middleLabel, *coins;
  const char* coinsRow;  // the value text whose row the coins line takes
};
// The coins line takes the row that is free. With bonus and ball both present it goes in the
// middle; with the bonus alone it takes the balls row; with a ball alone it takes the quick-shot
// row; with neither it stands in the middle. Its label may therefore appear under ballsLabel or
// quickLabel.
const BreakdownCase kBreakdowns[] = {
    {200, 1, "Quick Shot Bonus     ", "200", "      Ball", "+1", "            Coins", "           +5", "MiddleValue"},
    {200, 0, "Quick Shot Bonus", "200", "Coins", "", "", "+5", "BallsValue"},
    {0, 1, "Coins", "", "Ball", "+1", "", "+5", "QuickValue"},
    {0, 0, "", "", "", "", "Coins", "+5", "MiddleValue"},
};

TEST_F(HudSceneTest, TheScorePopUpShowsTheBreakdownAndAppliesTheGoalWhenItCloses) {
  Load(1);
  StepSeconds(1.5);
  GameModeHandler* modes = GameModeHandler::_instance.get();
  DataHandler* data = DataHandler::_instance.get();
  GamePlayScript* screen = GamePlayScript::_sInstance.get();
  ASSERT_TRUE(modes && data && screen);
  // Carries the expected total from case to case. The cases add 400, 400, 200 and 200, so a goal
  // applied twice or lost in one case shows up in its own check.
  float score = data->_CurrentScore();
  for (const BreakdownCase& c : kBreakdowns) {
    SCOPED_TRACE(std::to_string(c.bonus) + " bonus, " + std::to_string(c.balls) + " balls");
    // The card shows the basket score without the streak: 200 divided by 2 gives "+100", next to "
    // X  2".
    data->_iComboRef = 2;
    modes->miBasketScore = 200;  // a perfect goal on a streak of 2
    modes->miBonusScore = c.bonus;
    modes->miBallsAdded = c.balls;
    modes->mitotalBalls = 0;
    modes->mCoins = 5;
    modes->mitotalScorevalue = static_cast<int>(score);  // the score before this goal
    // Marks the goal as not yet applied. It must be false before the pop-up loads, as the check
    // after closing expects the flag to have turned true.
    modes->_bIsScoreAdded = false;
    // Loaded after the values above are set, because the card is filled from them while it enters.
    Popup().LoadGUIItemManager("ScoreParticle");
    StepSeconds(0.6);  // the scoring filled it; the entry is over
    engine::GameObject* card = Popup().GetGUIItemManagerWithName("ScoreParticle")->gameObject().findChild("Card");
    ASSERT_NE(card, nullptr);
    auto textOf = [&](const char* name) { return card->findChild(name)->getComponent<engine::Text>()->text(); };
    EXPECT_EQ(textOf("Score"), "+100");
    EXPECT_EQ(textOf("Combos"), " X  2");
    EXPECT_EQ(textOf("QuickLabel"), c.quickLabel);
    EXPECT_EQ(textOf("QuickValue"), c.quickValue);
    EXPECT_EQ(textOf("BallsLabel"), c.ballsLabel);
    EXPECT_EQ(textOf("BallsValue"), c.ballsValue);
    EXPECT_EQ(textOf("MiddleLabel"), c.middleLabel);
    EXPECT_EQ(textOf("CoinsValue"), c.coins);
    // Compares heights and not fixed numbers, so the card's layout can change as long as the coins
    // share a row with the named text.
    auto y = [&](const char* name) {
      return card->findChild(name)->getComponent<engine::RectTransform>()->anchoredPosition().y;
    };
    EXPECT_NEAR(y("CoinsValue"), y(c.coinsRow), 0.5f);
    // Nothing here closes the pop-up: it has to go by itself within 3 seconds.
    auto closed = SecondsUntil([&] { return !Loaded(Popup(), "ScoreParticle"); }, 3);
    ASSERT_TRUE(closed);
    EXPECT_TRUE(modes->_bIsScoreAdded);
    // The streak is already inside the 200, so the goal is worth 200 plus the bonus: 400 in the
    // first two cases and 200 in the last two.
    score += static_cast<float>(200 + c.bonus);
    StepSeconds(0.8);  // the count-up's five steps
    EXPECT_FLOAT_EQ(data->_CurrentScore(), score);
    EXPECT_EQ(screen->_TeScore->text(), GUIHandler::CounterText(score));
  }
}

TEST_F(HudSceneTest, APressOnThePauseButtonStartsNoFlickAndItsClickPauses) {
  Load(1);
  StepSeconds(2.0);
  BBSideControlHandler* flick = BBSideControlHandler::sinstance.get();
  GamePlayScript* screen = GamePlayScript::_sInstance.get();
  ASSERT_NE(flick, nullptr);
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(BBGameManager::sInstance->_eGameState, eGameState::GamePlay);
  // Takes the press point from the button's bounds on screen, so the test follows the button if
  // the layout moves it.
  engine::Vec2 onPause = screen->_GoPauseButton->getComponent<engine::RectTransform>()->screenBounds().center();
  world().input().pushPointerDown(onPause);
  // The press gets a frame of its own, so the flick control can be checked while the pointer is
  // still down. The pause comes with the release in the next frame.
  Step();
  EXPECT_FALSE(flick->_IsbuttonDown);
  world().input().pushPointerUp(onPause);
  Step();
  EXPECT_EQ(BBGameManager::sInstance->_eGameState, eGameState::Pause);
  EXPECT_TRUE(Loaded(Sub(), "Pause"));
  // Back in play, the next press away from the button is a flick again.
  Sub().RemoveGUIItemManager("Pause");
  BBGameManager::sInstance->OnResumeEvent();
  Step();
  // A point clear of the button, which shows that the earlier press was ignored because of where
  // it was and not because flicks were off.
  world().input().pushPointerDown({360, 300});
  Step();
  EXPECT_TRUE(flick->_IsbuttonDown);
}

TEST_F(HudSceneTest, TapToPlayStartsTheChosenModeOnceAndItsWalkInDoesNotStartItAgain) {
  // With 0 no mode starts on load, which leaves room for the menu path. The mode is then chosen
  // through the static before "TapToPlay" opens.
  Load(0);
  StepSeconds(0.2);
  BBGameManager::_siGameState = 2;  // the menu's mode button
  Main().LoadGUIItemManager("TapToPlay");
  // Gives the screen a second to finish its entry before it is clicked.
  StepSeconds(1.0);
  std::string why;
  ASSERT_TRUE(engine::clickByName(world(), "Tap To Play", why)) << why;
  auto started = SecondsUntil([&] { return Loaded(Main(), "Gameplay"); }, 3);
  ASSERT_TRUE(started);
  StepSeconds(0.5);
  EXPECT_FALSE(Loaded(Main(), "TapToPlay"));
  EXPECT_EQ(BBGameManager::sInstance->_eGameTypes, eGameTypes::TimeAttack);
  EXPECT_EQ(BBGameManager::sInstance->_eGameState, eGameState::GamePlay);
  // The game is already running, so this second call must change nothing. A repeated start would
  // show in the list of loaded screens below.
  GameCalls::LoadGameplayFromTapToPlay();  // the walk-in arriving late
  StepSeconds(0.5);
  EXPECT_EQ(Main().LoadedScreenNames(), std::vector<std::string>{"Gameplay"});
  // The log was last cleared in SetUp, so this covers the whole test: one click, one sound.
  EXPECT_EQ(Played("ButtonClick"), 1);
}

}  // namespace
