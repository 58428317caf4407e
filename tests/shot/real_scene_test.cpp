// The shot on the real game scene "SideControl" with the HUD attached, on real physics through
// the World's frame loop: the aiming bot's "goal", "perfect" and "miss" come out as asked, a
// whole Arcade game plays out to its end, and the bot scores on the levels of the shipped packs.
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/script.h"
#include "engine/scene3d/screen.h"
#include "gameplay/data_handler.h"
#include "gameplay/hud/hud_scene.h"
#include "gameplay/levels/level_editor.h"
#include "gameplay/levels/level_handler.h"
#include "gameplay/levels/level_pack_loader.h"
#include "gameplay/modes/game_mode_handler.h"
#include "gameplay/scene/side_control_scene.h"
#include "gameplay/shot/bb_game_manager.h"
#include "gameplay/shot/bb_side_control_handler.h"
#include "gameplay/shot/shot_log.h"
#include "gameplay/shot/shot_scene.h"
#include "gameplay/shot/shot_scripting.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using engine::platform::json;
using engine::platform::TaskStatus;

// What a ball touches and enters, in order, with the game time.
class Touches : public engine::Component {
 public:
  // Each entry begins with a space, so the text can be appended straight to a level's name in the
  // list of missed levels.
  std::string seen;
  void onCollisionEnter(const engine::Contact& c) override { Note("touch", c); }
  void onTriggerEnter(const engine::Contact& c) override { Note("enter", c); }

 private:
  void Note(const char* what, const engine::Contact& c) {
    // A contact may come without another object, and "?" then stands in for its name.
    seen += fmt::format(" {} {} at {:.2f}", what, c.other ? c.other->name() : "?", world().time().now());
  }
};

// Real-scene fixture. A test calls Load, waits for GamePlay, then for each shot waits for idle,
// flicks and reads the outcome from ShotLog. Nothing advances unless Frame steps the world, so all
// times here are game time.
class RealScene : public ::testing::Test {
 protected:
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::PhysicsWorld> physics;
  // Durations become whole frames by truncation. As a float, 1/60 is slightly too large, so 10
  // seconds gives 599 frames, not 600.
  const float dt = 1.0f / 60.0f;

  void SetUp() override {
    engine::log::setEchoToStderr(false);
    engine::log::clearRecent();
    // A fixed seed makes the engine's random draws repeat from run to run.
    engine::random().setSeed(11);
    engine::screen::setSize(720, 1280);
    // ShotLog outlives the fixture, and the tests count and index its records, so shots left from
    // an earlier test would distort them.
    ShotLog::Instance().Clear();
    clearSideControlContributors();
    world = std::make_unique<engine::World>();
    physics = std::make_unique<engine::PhysicsWorld>(*world);
    world->input().setScreenSize(720, 1280);
    world->prefs().setInt("InitialVolume", 1);
    world->prefs().setFloat("SoundsVolume", 1.0f);
    world->prefs().setFloat("MusicVolume", 1.0f);
    registerSideControlScene(*world);
    registerShotArea();
    registerHudArea();
    registerShotScripting();
  }
  void TearDown() override {
    // The world goes first, while its physics still exists. Left to the members' own destruction,
    // the order would be the reverse, because physics is declared last.
    world.reset();
    physics.reset();
    clearSideControlContributors();
    // The mode is static and would otherwise carry over into the next test.
    BBGameManager::_siGameState = 0;
  }

  // The mode is set before the scene loads so that the scene starts with it: 1 for Arcade, 2 for
  // Time Attack. A failed assertion here leaves only this helper; the calling test goes on to its
  // own first check.
  void Load(int mode) {
    BBGameManager::_siGameState = mode;
    world->loadSceneNow(kSideControlScene);
    ASSERT_TRUE(lastSideControlError().empty()) << lastSideControlError();
  }
  void Frame() { world->step(dt); }
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / dt); ++i) Frame();
  }
  // Runs one script verb: the event's first key names it, and the task built from it is polled
  // once a frame. An unknown verb or a rejected event gives Failed, and running out of time gives
  // Running, so callers compare with Done. lastReason changes only when a task finishes.
  TaskStatus Do(const json& event, double seconds) {
    std::string error;
    const auto* factory = engine::platform::ScriptRegistry::instance().verb(event.begin().key());
    if (!factory) return TaskStatus::Failed;
    auto task = (*factory)(event, error);
    if (!task) return TaskStatus::Failed;
    for (int i = 0; i < static_cast<int>(seconds / dt); ++i) {
      // Polling comes before the frame, so a condition that already holds returns without moving
      // the game on.
      const TaskStatus st = task->poll(*world);
      if (st != TaskStatus::Running) {
        lastReason = task->reason();
        return st;
      }
      Frame();
    }
    return TaskStatus::Running;
  }
  // The next shot's outcome, once decided.
  std::string Outcome(size_t before) {
    // Waits up to 480 frames for the record at index "before". Take that index before the flick to
    // get this shot's own outcome; "none" means that no record arrived.
    for (int i = 0; i < 8 * 60 && ShotLog::Instance().Records().size() <= before; ++i) Frame();
    return ShotLog::Instance().Records().size() > before ? ShotLog::Instance().Records()[before].outcome : "none";
  }
  DataHandler& Data() { return *DataHandler::_instance; }
  // The log's last lines, for failure messages.
  static std::string Log(size_t lines = 25) {
    const auto all = engine::log::recent();
    std::string out;
    // The size is compared first because the subtraction is unsigned: 100 lines start at 75, while
    // 10 lines start at 0 instead of wrapping around.
    for (size_t i = all.size() > lines ? all.size() - lines : 0; i < all.size(); ++i) out += "\n  " + all[i];
    return out;
  }
  std::string lastReason;
};

TEST_F(RealScene, TheBotsGoalPerfectAndMissComeOutAsAsked) {
  Load(1);
  ASSERT_EQ(Do({{"wait_state", "GamePlay"}}, 10), TaskStatus::Done);
  // Enough balls that the three misses asked for can't end the game.
  Data()._BallsRemaining(50);
  const char* asks[] = {"perfect", "goal", "miss", "perfect", "miss", "goal", "perfect", "miss"};
  for (const char* ask : asks) {
    ASSERT_EQ(Do({{"wait_idle", true}}, 15), TaskStatus::Done) << ask << " " << lastReason << Log();
    const size_t before = ShotLog::Instance().Records().size();
    ASSERT_EQ(Do({{"flick", ask}}, 25), TaskStatus::Done) << ask << " " << lastReason;
    const std::string got = Outcome(before);
    // A plain "goal" may also drop in perfectly, so both count; "perfect" and "miss" must match
    // exactly.
    if (std::string(ask) == "goal") EXPECT_TRUE(got == "goal" || got == "perfect") << ask << " gave " << got;
    else EXPECT_EQ(got, ask) << ask;
  }
}

TEST_F(RealScene, AWholeArcadeGamePlaysOutToTheReviveOffer) {
  Load(1);
  ASSERT_EQ(Do({{"wait_state", "GamePlay"}}, 10), TaskStatus::Done);
  EXPECT_EQ(Data()._BallsRemaining(), 5);
  // Three goals (the third gives a bonus shot), then five misses end the game.
  for (const char* ask : {"perfect", "perfect", "perfect", "miss", "miss", "miss", "miss", "miss", "miss"}) {
    // Nine asks are just enough: three goals, the free bonus miss and five misses that each cost a
    // ball. If the stock empties sooner, no further flick is tried.
    if (Data()._BallsRemaining() == 0) break;
    ASSERT_EQ(Do({{"wait_idle", true}}, 15), TaskStatus::Done) << ask << " " << lastReason << Log();
    ASSERT_EQ(Do({{"flick", ask}}, 25), TaskStatus::Done) << ask << " " << lastReason;
    // The size is read after the flick verb has finished, so this waits for a record added from
    // then on. Only the wait matters; the result is dropped.
    Outcome(ShotLog::Instance().Records().size());
  }
  ASSERT_EQ(Do({{"wait_state", "Revive"}}, 20), TaskStatus::Done)
      << lastReason << " balls " << Data()._BallsRemaining() << " state " << ToString(BBGameManager::sInstance->_eGameState)
      << " shots " << ShotLog::Instance().ToJson().dump() << Log();
  EXPECT_EQ(Data()._BallsRemaining(), 0);
  EXPECT_EQ(Data()._GoalsMadeText(), 3);
  EXPECT_EQ(Data()._BonusText(), 1);
  // Streak 1, 2 and 3 at 100 each: 600 points.
  EXPECT_FLOAT_EQ(Data()._CurrentScore(), 600);
  // Three perfect goals at five coins each.
  EXPECT_EQ(Data()._iAwardedCoins, 15);
  const auto& shots = ShotLog::Instance().Records();
  EXPECT_EQ(std::count_if(shots.begin(), shots.end(), [](const ShotRecord& r) { return r.outcome == "miss"; }), 6)
      << "the bonus shot's miss costs no ball";
}

TEST_F(RealScene, AWholeTimeAttackGameRunsItsClockWithTheSecondsOfEveryGoal) {
  Load(2);
  ASSERT_EQ(Do({{"wait_state", "GamePlay"}}, 10), TaskStatus::Done);
  EXPECT_NEAR(GameModeHandler::_instance->_fRefTime, 60.0f, 0.5f);
  const double start = world->time().time;
  // Eight goals, then misses until the clock is out (goals faster than their seconds would
  // keep it going for ever).
  for (int shot = 0; BBGameManager::sInstance->_eGameState != eGameState::Revive && shot < 80; ++shot) {
    // The clock can run out during either step, so a step that isn't Done ends the loop without
    // failing; the wait for Revive below decides.
    if (Do({{"wait_idle", true}}, 15) != TaskStatus::Done) break;
    if (Do({{"flick", shot < 8 ? "goal" : "miss"}}, 25) != TaskStatus::Done) break;
    Outcome(ShotLog::Instance().Records().size());
  }
  ASSERT_EQ(Do({{"wait_state", "Revive"}}, 30), TaskStatus::Done)
      << lastReason << " state " << ToString(BBGameManager::sInstance->_eGameState) << " mode "
      << GameModeHandler::_instance->ToJson().dump() << " played " << world->time().time - start << Log(4);
  const auto& shots = ShotLog::Instance().Records();
  int perfect = 0, normal = 0;
  // Asked-for goals may come out perfect, and the two kinds add different seconds, so they are
  // counted apart.
  for (const ShotRecord& r : shots) {
    perfect += r.outcome == "perfect";
    normal += r.outcome == "goal";
  }
  ASSERT_EQ(perfect + normal, 8);
  // A streak of eight: bonuses at 3 and 6, so goals 4 and 7 were bonus shots, not counted as made.
  EXPECT_EQ(Data()._BonusText(), 2);
  EXPECT_EQ(Data()._GoalsMadeText(), 6);
  // The game lasted its minute plus five seconds a perfect goal and three a normal one (the
  // last goal's seconds may come after the clock ran out and the shot in the air came down).
  const double played = world->time().time - start;
  // A lower bound with six seconds of slack: eight normal goals need more than 60 + 24 - 6 = 78
  // seconds, eight perfect ones more than 94.
  EXPECT_GT(played, 60.0 + 5 * perfect + 3 * normal - 6.0) << perfect << " perfect, " << normal << " normal";
  EXPECT_EQ(GameModeHandler::_instance->_fRefTime, 0.0f);
  EXPECT_EQ(Data()._Timeremains(), 0.0f);
  EXPECT_EQ(GameModeHandler::_instance->miEndTime, 5);
}

TEST_F(RealScene, TheBotScoresOnTheLevelsOfTheShippedPacks) {
  Load(1);
  ASSERT_EQ(Do({{"wait_state", "GamePlay"}}, 10), TaskStatus::Done);
  const LevelPackSet packs = loadLevelPacks();
  ASSERT_TRUE(packs.ok()) << packs.error;
  int levels = 0, scored = 0;
  std::vector<std::string> missed;
  // Plays every level of each pack in the list, one shot a level, adding to the shared totals. A
  // failed assertion leaves only this lambda, so the lists after it are still played.
  auto playPacks = [&](const std::vector<LevelPackData>& list) {
    for (const auto& pack : list) {
      LevelHandler* handler = LevelHandler::_instance.get();
      ASSERT_TRUE(handler);
      // Clears the level already on the court, so that two never stand there together.
      if (engine::GameObject* loaded = handler->_GoLevelLoaded.get()) world->destroy(loaded);
      engine::GameObject* copy = world->instantiate(pack.name);
      ASSERT_TRUE(copy) << pack.name;
      // The handler must refer to the new copy, since the next pack finds the level to destroy
      // through this reference.
      handler->_GoLevelLoaded = copy;
      LevelEditor* editor = copy->getComponent<LevelEditor>();
      ASSERT_TRUE(editor) << pack.name;
      editor->_bisLevelEditMode = true;  // levels by index, one after the other
      const int count = static_cast<int>(editor->_Levels.size());
      for (int index = 0; index < count; ++index) {
        editor->_iCurrentLevel = index;
        editor->LoadNextLevel(index);
        // Refilled for each level so that misses can't add up to the end of the game.
        Data()._BallsRemaining(50);
        Frame();
        // A level that never becomes idle is listed as missed but not added to levels, so the
        // final ratio covers only levels where a shot was tried.
        if (Do({{"wait_idle", true}}, 15) != TaskStatus::Done) {
          missed.push_back(pack.name + " #" + std::to_string(index) + " (never idle)");
          continue;
        }
        const size_t before = ShotLog::Instance().Records().size();
        Touches* touches = BBSideControlHandler::sinstance->mTrFlickObject->addComponent<Touches>();
        ASSERT_EQ(Do({{"flick", "goal"}}, 25), TaskStatus::Done) << lastReason;
        const std::string got = Outcome(before);
        std::string seen = touches->seen;
        // Without a shot record the contacts explain little, so the states that bear on input are
        // added to the message.
        if (got == "none") {
          BBSideControlHandler* c = BBSideControlHandler::sinstance.get();
          seen += fmt::format(" [no shot: shooter {} state {} ball {} down {} pause {} mode-pause {} cancel {}]",
                              ToString(c->mePlayerState), ToString(BBGameManager::sInstance->_eGameState),
                              c->mTrFlickObject ? c->mTrFlickObject->name() : "-", c->_IsbuttonDown,
                              c->_IsInputOnPauseButton, GameModeHandler::_instance->IsInPause,
                              GameModeHandler::_instance->_BInputCancelation);
        }
        ++levels;
        if (got == "goal" || got == "perfect") ++scored;
        else missed.push_back(pack.name + " #" + std::to_string(index) + seen + Log(2));
        // Let a goal's own level load and its next ball pass before the next level is set.
        Do({{"wait_idle", true}}, 15);
      }
    }
  };
  playPacks(packs.first);
  playPacks(packs.easy);
  playPacks(packs.medium);
  playPacks(packs.hard);
  // With no levels at all the ratio check below would pass as 0 >= 0.
  ASSERT_GT(levels, 0);
  std::string list;
  for (const std::string& m : missed) list += m + "; ";
  // These properties go into the test report, so the missed levels can be read even when the test
  // passes.
  RecordProperty("levels", levels);
  RecordProperty("scored", scored);
  RecordProperty("missed", list);
  // Up to one level in twenty may miss: of 30 levels the bound is 28.5, so 29 must score.
  EXPECT_GE(static_cast<double>(scored), 0.95 * levels) << scored << " of " << levels << " scored; missed: " << list;
}

}  // namespace
