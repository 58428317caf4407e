// The aiming bot through the real binary: its "miss" misses on level after level of every kind
// of pack, and a flick is never taken while the lesson shows. (Its "goal" on every level of the
// shipped packs is the shot area's own scene test.)
#include "tests/playthrough/game_runner.h"
#include "tests/playthrough/play_rules.h"

#include <gtest/gtest.h>

#include <set>

namespace playthrough {
namespace {

TEST(AimingBot, MissesOnEveryLevelItIsAskedToAcrossThePacks) {
  const GameRun& run = PlayedOnce("bot_misses_on_every_level.json");
  ASSERT_TRUE(run.report.is_object()) << run.Diagnosis();
  ASSERT_EQ(run.exitCode, 0) << run.Diagnosis();
  ExpectShotsAsAsked(run);
  ExpectLevelsFollowTheShots(run, 0, run.report["shots"].size());

  // Every goal brings a level not played before in its pack, so the goals scored before a miss
  // tell which level it was tried on.
  const std::vector<json> asks = VerbArgs(run.script, "flick");
  const json& shots = run.report["shots"];
  ASSERT_EQ(shots.size(), asks.size());
  int goalsSoFar = 0, missesAsked = 0;
  std::set<int> levelsTried;
  std::set<std::string> packsTried;
  for (size_t i = 0; i < shots.size(); ++i) {
    const std::string outcome = shots[i].value("outcome", "");
    if (asks[i] == "miss") {
      ++missesAsked;
      levelsTried.insert(goalsSoFar);
      packsTried.insert(shots[i].value("pack", ""));
    }
    if (outcome != "miss") ++goalsSoFar;
  }
  RecordProperty("levels", static_cast<int>(levelsTried.size()));
  EXPECT_EQ(packsTried, (std::set<std::string>{"first", "easy", "medium", "hard"}));
  // A goal asked for that missed leaves the next miss on the same level; the bot's goals score.
  EXPECT_EQ(static_cast<int>(levelsTried.size()), missesAsked);
  EXPECT_EQ(run.report["state"], "GamePlay") << "the clock still runs: goals bring more seconds than the turns take";
}

TEST(AimingBot, TakesNoFlickWhileTheLessonShows) {
  const GameRun& run = PlayedOnce("lesson_holds_the_flick.json");
  ASSERT_TRUE(run.report.is_object()) << run.Diagnosis();
  EXPECT_EQ(run.exitCode, 3) << "the flick waits for the game to take a press, and times out";
  EXPECT_EQ(run.report["exit"], "timeout");
  EXPECT_NE(run.report.value("failure", "").find("flick"), std::string::npos) << run.report.value("failure", "");
  EXPECT_TRUE(run.report["shots"].empty());
  EXPECT_EQ(run.report["state"], "None");
  EXPECT_EQ(run.report["screens"]["main"], json::array({"Gameplay"}));
  const json& lesson = Snapshot(run.report, "lesson");
  ASSERT_TRUE(lesson.is_object());
  EXPECT_EQ(lesson["state"], "None");
  EXPECT_GE(Number(run.report, "seconds") - Number(lesson, "seconds"), 20.0) << "the flick waited its full 20 s";
  EXPECT_EQ(Number(run.report["mode_state"], "_fRefTime"), 0) << "an Arcade game has no clock";
  EXPECT_EQ(Number(run.report["data"], "_BallsRemaining"), 5);
}

}  // namespace
}  // namespace playthrough
