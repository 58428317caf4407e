// Scripted play of a shot: the start-mode script field, the verbs' arguments and their errors,
// wait_state and wait_idle on a court, and the report fields.
#include "shot_stage.h"

#include "engine/platform/script.h"
#include "gameplay/shot/shot_scripting.h"

namespace {

using namespace shottest;
using engine::platform::json;
using engine::platform::ScriptRegistry;
using engine::platform::TaskStatus;

// The fixture registers the shot's scripting before each test and puts _siGameState back to 0
// after it, because the static would otherwise carry a start mode into the next test. Make builds
// one task from one event and Run polls it between frames, so a test drives a verb without a whole
// script.
class ShotScripting : public ::testing::Test {
 protected:
  void SetUp() override { registerShotScripting(); }
  void TearDown() override { BBGameManager::_siGameState = 0; }

  // Looks through the event's keys for the first one registered as a verb, so an argument such as
  // "timeout" is passed over. The factory gets the whole event and reads its own arguments. A null
  // result comes with the reason in error.
  std::unique_ptr<engine::platform::ScriptTask> Make(const json& event, std::string& error) {
    const engine::platform::VerbFactory* factory = nullptr;
    for (auto it = event.begin(); it != event.end() && !factory; ++it) factory = ScriptRegistry::instance().verb(it.key());
    if (!factory) {
      error = "no verb";
      return nullptr;
    }
    return (*factory)(event, error);
  }
  // Polls before each frame, so a task that is already finished moves no time. Running means the
  // seconds ran out first. The frame count is cut, not rounded: 3 seconds gives 179 polls, as the
  // float dt is a hair over 1/60.
  TaskStatus Run(Stage& s, engine::platform::ScriptTask& task, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / s.dt); ++i) {
      const TaskStatus st = task.poll(s.world);
      if (st != TaskStatus::Running) return st;
      s.frame();
    }
    return TaskStatus::Running;
  }
};

TEST_F(ShotScripting, TheStartModeFieldIsCheckedAndAppliedBeforeTheScene) {
  // 3 and -1 lie just outside the accepted 0 to 2, while "1" and 1.5 show that a wrong type is
  // refused, not converted.
  struct Case {
    json value;
    bool ok;
  } cases[] = {{0, true}, {1, true}, {2, true}, {3, false}, {-1, false}, {"1", false}, {1.5, false}};
  for (const Case& c : cases) {
    // None of the cases is 7, so even the accepted 0 has to be written by the setup for the check
    // to hold.
    BBGameManager::_siGameState = 7;
    std::string error;
    // Parsing must succeed for the bad values too; they are refused only when the setup is
    // applied.
    auto script = engine::platform::parseScript({{"events", json::array()}, {"si_game_state", c.value}}, "t.json", error);
    ASSERT_TRUE(script) << error;
    engine::World world;
    const bool applied = engine::platform::applyScriptSetup(*script, world, error);
    EXPECT_EQ(applied, c.ok) << c.value.dump();
    if (c.ok) EXPECT_EQ(BBGameManager::_siGameState, c.value.get<int>());
    else EXPECT_NE(error.find("si_game_state"), std::string::npos) << error;
  }
}

TEST_F(ShotScripting, VerbsRefuseBadArguments) {
  const json bad[] = {
      {{"flick", "maybe"}},       {{"flick", 3}},
      {{"wait_state", "Playing"}}, {{"wait_state", "GamePlay"}, {"timeout", -1}},
      {{"wait_state", 1}},         {{"wait_idle", false}},
      {{"wait_idle", true}, {"timeout", "soon"}},
  };
  // A refusal has two halves, no task and a message that is not empty.
  for (const json& e : bad) {
    std::string error;
    EXPECT_FALSE(Make(e, error)) << e.dump();
    EXPECT_FALSE(error.empty()) << e.dump();
  }
  // "timeout" may be left out, as four of these five events do.
  for (const json& e : {json{{"flick", "goal"}}, json{{"flick", "perfect"}}, json{{"flick", "miss"}},
                        json{{"wait_state", "GameOver"}, {"timeout", 5}}, json{{"wait_idle", true}}}) {
    std::string error;
    EXPECT_TRUE(Make(e, error)) << e.dump() << " " << error;
  }
}

TEST_F(ShotScripting, WaitStateEndsOnTheNamedStateOrTimesOut) {
  Stage s;
  s.startGame(1);
  std::string error;
  auto reached = Make({{"wait_state", "Pause"}, {"timeout", 5}}, error);
  s.run(0.5);
  EXPECT_EQ(reached->poll(s.world), TaskStatus::Running);
  // The state is set by hand with no frame after it, so the next poll has to read it directly from
  // the manager.
  s.gm()._eGameState = eGameState::Pause;
  EXPECT_EQ(reached->poll(s.world), TaskStatus::Done);
  auto never = Make({{"wait_state", "GameOver"}, {"timeout", 2}}, error);
  // Three seconds outlast the task's own two, so the result is TimedOut and not the Running that
  // Run returns at its end.
  EXPECT_EQ(Run(s, *never, 3), TaskStatus::TimedOut);
  EXPECT_NE(never->reason().find("GameOver"), std::string::npos) << never->reason();
}

TEST_F(ShotScripting, WaitIdleWaitsForTheBallToComeDownAndTheNextBallInHand) {
  Stage s;
  s.startGame(1);
  std::string error;
  auto idle = Make({{"wait_idle", true}}, error);
  EXPECT_EQ(idle->poll(s.world), TaskStatus::Done);
  s.flick({300, 640}, {300, 580});  // a weak throw that lands short
  auto again = Make({{"wait_idle", true}, {"timeout", 10}}, error);
  int frames = 0;
  TaskStatus st = TaskStatus::Running;
  // The 600 frames are about the task's 10 seconds; the cap keeps a task that never finishes from
  // hanging the test.
  while ((st = again->poll(s.world)) == TaskStatus::Running && frames < 600) {
    s.frame();
    ++frames;
  }
  EXPECT_EQ(st, TaskStatus::Done);
  ASSERT_EQ(ShotLog::Instance().Records().size(), 1u);
  EXPECT_GT(frames, 30) << "it waited for the throw and the flight";
  EXPECT_EQ(s.control().mePlayerState, ePlayerState::Tap);
  EXPECT_EQ(s.gm()._GoCreatedBall->name(), "BasketBall");
}

TEST_F(ShotScripting, ReportFieldsTellStateModeStartModeModeStateAndShots) {
  Stage s;
  s.startGame(2);
  // An unknown name fails the expectation but gives a null json, so the end iterator is never
  // dereferenced and the remaining checks still run.
  auto field = [&](const char* name) {
    const auto& fields = ScriptRegistry::instance().reportFields();
    auto it = fields.find(name);
    EXPECT_NE(it, fields.end()) << name;
    return it == fields.end() ? json() : it->second(s.world);
  };
  EXPECT_EQ(field("state"), "GamePlay");
  EXPECT_EQ(field("mode"), "TimeAttack");
  EXPECT_EQ(field("si_game_state"), 2);
  const json mode = field("mode_state");
  EXPECT_EQ(mode["miRefCombo"], 3);
  EXPECT_EQ(mode["miEndTime"], 5);
  EXPECT_EQ(mode["_bIsScoreAdded"], true);
  EXPECT_EQ(field("shots"), json::array());
  s.flick({300, 640}, {300, 580});
  // Stops in the first frame that has a record, which is why exactly one shot is expected below.
  s.runUntil([] { return !ShotLog::Instance().Records().empty(); }, 5);
  const json shots = field("shots");
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0]["outcome"], "miss");
  EXPECT_EQ(shots[0]["level"], 1);
  EXPECT_EQ(shots[0]["pack"], "first");
  EXPECT_GT(shots[0]["t"].get<double>(), 0.5);
}

}  // namespace
