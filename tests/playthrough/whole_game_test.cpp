// A whole Arcade game and a whole Time Attack game, started straight into play, played by the
// aiming bot to game over in the real binary. The report's counters, store, bridge requests
// and sounds are compared with the scoring rules replayed over the run's own shots.
#include "tests/playthrough/game_runner.h"
#include "tests/playthrough/play_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

namespace playthrough {
namespace {

constexpr double kFrame = 0.0166667;

struct WholeGameCase {
  const char* script;
  PlayRules::Mode mode;
};

void PrintTo(const WholeGameCase& c, std::ostream* os) { *os << c.script; }

// The script's name without ".json".
std::string CaseName(const ::testing::TestParamInfo<WholeGameCase>& info) {
  const std::string s = info.param.script;
  return s.substr(0, s.find('.'));
}

class WholeGame : public ::testing::TestWithParam<WholeGameCase> {
 protected:
  void SetUp() override {
    run = &PlayedOnce(GetParam().script);
    ASSERT_TRUE(run->report.is_object()) << run->Diagnosis();
    ASSERT_EQ(run->exitCode, 0) << run->Diagnosis();
    ASSERT_TRUE(PlayRules::Modelled(Ball())) << "ball " << Ball();
  }
  // The ball the script selects in the store before the game starts.
  int Ball() const { return static_cast<int>(Number(run->script.value("prefs", json::object()), "BallNumb")); }
  bool arcade() const { return GetParam().mode == PlayRules::Mode::Arcade; }
  const json& report() const { return run->report; }
  const json& At(const std::string& name) const {
    const json& s = Snapshot(report(), name);
    EXPECT_TRUE(s.is_object()) << "no snapshot " << name;
    return s;
  }
  PlayRules Replayed() const {
    PlayRules r(GetParam().mode, Ball());
    ReplayShots(r, *run, 0, report()["shots"].size(), 0);
    return r;
  }
  const GameRun* run = nullptr;
};

TEST_P(WholeGame, PlaysFromTheLessonToGameOverWithEveryShotAsAsked) {
  EXPECT_EQ(report()["exit"], "end");
  ExpectShotsAsAsked(*run);
  ExpectEachShotDecidedAtItsSnapshot(*run, 0, report()["shots"].size(), 0);

  // Straight into play: the game screen under the lesson, which holds play until the tap.
  const json& lesson = At("tutorial");
  EXPECT_EQ(lesson["state"], "None");
  EXPECT_EQ(lesson["screens"]["main"], json::array({"Gameplay"}));
  EXPECT_EQ(At("play")["state"], "GamePlay");

  const std::string mode = arcade() ? "Arcade" : "TimeAttack";
  EXPECT_EQ(report()["state"], "GameOver");
  EXPECT_EQ(report()["mode"], mode);
  EXPECT_EQ(report()["si_game_state"], arcade() ? 1 : 2);
  EXPECT_EQ(report()["screens"], (json{{"main", json::array({"Gameover"})}, {"sub", json::array()}, {"popup", json::array()}}));
  const json& offer = At("revive");
  EXPECT_EQ(offer["state"], "Revive");
  EXPECT_EQ(offer["screens"]["main"], json::array()) << "the game screen leaves when the offer opens";
  EXPECT_TRUE(Shows(offer, "popup", "Revive")) << offer["screens"].dump();
  ExpectLevelsFollowTheShots(*run, 0, report()["shots"].size());
}

TEST_P(WholeGame, EveryShotMovesTheCountersByTheScoringRules) {
  const json& shots = report()["shots"];
  PlayRules r(GetParam().mode, Ball());
  for (size_t i = 0; i < shots.size(); ++i) {
    ReplayShots(r, *run, i, i + 1, static_cast<int>(i));
    ExpectShotCounters(At("shot" + std::to_string(i)), r, "after shot " + std::to_string(i));
  }
  // The offer and the end of the game keep every counter as the last pop-up left it.
  ExpectSettledCounters(At("revive"), r, "at the offer");
  ExpectSettledCounters(report(), r, "at game over");
  ASSERT_GT(r.bonuses, 0) << "the script plays a streak long enough for a bonus shot";
  ASSERT_GT(r.misses, 0);
  // Ball 3's longer window after a goal lets the next goal come while the bar has fill.
  if (Ball() == 3) {
    EXPECT_GT(r.quickShots, 0);
  }
  EXPECT_EQ(Number(report()["mode_state"], "_fRefTime"), 0);
  EXPECT_EQ(Number(report()["data"], "_Timeremains"), 0);
  EXPECT_EQ(Number(report()["mode_state"], "miEndTime"), 5);
  EXPECT_EQ(Number(report()["data"], "_LoadingReviveScreen"), 0);
  EXPECT_EQ(Number(report()["data"], "_iReviveCoins"), 100) << "the offer was declined: the price stays";
}

TEST_P(WholeGame, GameOverCreditsTheCoinsAndStoresTheBestScore) {
  const PlayRules r = Replayed();
  const std::string best = arcade() ? "BestScoreArcade" : "BestScoreTimeAttack";
  const std::string other = arcade() ? "BestScoreTimeAttack" : "BestScoreArcade";
  const std::string counter = arcade() ? "Score5000Arcade" : "Score5000TimeMode";

  // The game's coins are added at once when the screen opens, the bonus tier by its count-up.
  const json& opened = At("gameover_start");
  EXPECT_EQ(opened["state"], "GameOver");
  EXPECT_EQ(Number(opened["prefs"], "Coins"), 500 + r.coins);
  const int tier = r.coins > 0 ? TierCoins(r.score) : 0;
  ASSERT_GT(tier, 0) << "the script scores enough for a bonus tier";
  const json& prefs = report()["prefs"];
  EXPECT_EQ(Number(prefs, "Coins"), 500 + r.coins + tier);
  EXPECT_EQ(SoundCount(report(), "CoinsAdd"), 2) << "the tier is counted up in two steps";

  EXPECT_EQ(Number(prefs, best), r.score);
  EXPECT_FALSE(prefs.contains(other));
  EXPECT_EQ(Number(prefs, counter), r.score);
  // Goal counters go on from what the store held, each stopping one past its achievement's
  // threshold (25, 250, 300 perfect goals), which is enough to earn it.
  const json preset = run->script.value("prefs", json::object());
  EXPECT_EQ(Number(prefs, "25GoalsTask"), std::min(Number(preset, "25GoalsTask") + r.goals, 26.0));
  EXPECT_EQ(Number(prefs, "250GoalsTask"), std::min(Number(preset, "250GoalsTask") + r.goals, 251.0));
  EXPECT_EQ(Number(prefs, "_iPerfectGoals"), std::min(Number(preset, "_iPerfectGoals") + r.perfects, 301.0));
  EXPECT_EQ(Number(prefs, "Player_0"), 1) << "the shooter in use is marked as played with";
  EXPECT_EQ(Number(prefs, "Ball_" + std::to_string(Ball())), 1);
  EXPECT_EQ(Number(prefs, "SoundsVolume"), 1.0);
  EXPECT_EQ(Number(prefs, "MusicVolume"), 1.0);
  EXPECT_EQ(Number(prefs, "InitialVolume"), 1);
  EXPECT_EQ(Number(prefs, "mLaunchAdsCount"), 1);
}

TEST_P(WholeGame, TheBridgeHearsTheLaunchThePauseAndTheScore) {
  Requests_t expected = LaunchRequests();
  for (int i = 0; i < CountEvents(run->script, "key", "back"); ++i) expected.emplace_back("GoogleAnalyticsScreen", "PauseScreen");
  const json& prefs = report()["prefs"];
  for (const auto& r : GameOverRequests(GetParam().mode, prefs)) expected.push_back(r);
  EXPECT_EQ(Requests(report()), expected);
  // The scripts' stores hold an achievement at game over (earned in this game, or before it,
  // which is sent again); each one sent is kept as earned.
  const std::vector<int> met = AchievementsMet(prefs);
  EXPECT_FALSE(met.empty());
  for (int n : met) EXPECT_EQ(Number(prefs, "Acheivement" + std::to_string(n)), 1) << n;
  EXPECT_EQ(Requests(At("gameover_start")), expected) << "everything is sent when the game-over screen opens";
}

TEST_P(WholeGame, TheSoundsFollowThePlay) {
  const PlayRules r = Replayed();
  ExpectShotSounds(report(), {&r});
  ExpectKnownClipsOnly(report());
  ExpectLogsInTimeOrder(report());
  EXPECT_EQ(SoundCount(report(), "Revive"), 1);
  EXPECT_EQ(SoundCount(report(), "ButtonClick"),
            static_cast<int>(VerbArgs(run->script, "click").size()) + CountEvents(run->script, "key", "back"));
  EXPECT_EQ(SoundCount(report(), "Gameplay"), 1) << "the game's music starts with the game";
  EXPECT_EQ(SoundCount(report(), "MainMenu"), 1) << "game over brings the menu music";
  EXPECT_EQ(SoundCount(report(), "TimeOutBuzzer"), arcade() ? 0 : 5);
  EXPECT_EQ(SoundCount(report(), "TimeOutPopUP"), arcade() ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, WholeGame,
                         ::testing::Values(WholeGameCase{"arcade_game.json", PlayRules::Mode::Arcade},
                                           WholeGameCase{"arcade_ball3_game.json", PlayRules::Mode::Arcade},
                                           WholeGameCase{"time_attack_game.json", PlayRules::Mode::TimeAttack},
                                           WholeGameCase{"time_attack_ball2_game.json", PlayRules::Mode::TimeAttack}),
                         CaseName);

class ArcadeGame : public WholeGame {};

TEST_P(ArcadeGame, TheOfferComesSixTenthsOfASecondAfterTheLastBall) {
  const PlayRules r = Replayed();
  ASSERT_EQ(r.balls, 0);
  const double lastShot = report()["shots"].back().value("t", 0.0);
  double offer = -1;
  for (const json& s : report()["sounds"])
    if (s.value("clip", "") == "Revive") offer = s.value("t", 0.0);
  EXPECT_NEAR(offer - lastShot, 0.6, 3 * kFrame);
}

INSTANTIATE_TEST_SUITE_P(Arcade, ArcadeGame,
                         ::testing::Values(WholeGameCase{"arcade_game.json", PlayRules::Mode::Arcade},
                                           WholeGameCase{"arcade_ball3_game.json", PlayRules::Mode::Arcade}),
                         CaseName);

class TimeAttackGame : public WholeGame {};

TEST_P(TimeAttackGame, EachGoalAddsItsSecondsWhenItsPopUpCloses) {
  const json& shots = report()["shots"];
  PlayRules r(PlayRules::Mode::TimeAttack, Ball());
  int checked = 0;
  for (size_t i = 0; i < shots.size(); ++i) {
    ReplayShots(r, *run, i, i + 1, static_cast<int>(i));
    const std::string name = "shot" + std::to_string(i);
    const json& before = At(name);
    const json& after = At(name + "_settled");
    // Two seconds on: the pop-up has closed, the goal is counted up and the clock shows its
    // whole seconds.
    ExpectSettledCounters(after, r, name + "_settled");
    EXPECT_EQ(Number(after["data"], "_Timeremains"), std::floor(Number(after["mode_state"], "_fRefTime"))) << name;
    if (shots[i].value("outcome", "") == "miss") continue;
    // With the next ball in hand the goal's pop-up still shows; a goal that earned a bonus
    // shot has had its cheer by then, and the bonus pop-up shows.
    const std::string popups = before["screens"]["popup"].dump();
    if (r.lastGoalEarnedBonus) {
      EXPECT_TRUE(Shows(before, "popup", "Bonus_Popup")) << name << " " << popups;
      continue;
    }
    ASSERT_TRUE(Shows(before, "popup", "ScoreParticle")) << name << " " << popups;
    // The clock runs down through both snapshots and gains the goal's seconds in between.
    ASSERT_EQ(before["state"], "GamePlay");
    ASSERT_EQ(after["state"], "GamePlay");
    const double ran = Number(after, "seconds") - Number(before, "seconds");
    const double gained = Number(after["mode_state"], "_fRefTime") - Number(before["mode_state"], "_fRefTime");
    EXPECT_NEAR(gained, r.lastGoalSeconds - ran, 2.5 * kFrame) << name;
    ++checked;
  }
  EXPECT_GE(checked, 3);
}

TEST_P(TimeAttackGame, APauseStopsTheClock) {
  const json& paused = At("paused");
  const json& later = At("paused_later");
  EXPECT_EQ(paused["state"], "Pause");
  EXPECT_EQ(paused["screens"]["sub"], json::array({"Pause"}));
  EXPECT_EQ(paused["screens"]["main"], json::array({"Gameplay"})) << "the game screen stays under the pause";
  EXPECT_TRUE(later["mode_state"].value("IsInPause", false));
  EXPECT_GT(Number(later, "seconds") - Number(paused, "seconds"), 1.5);
  EXPECT_EQ(Number(later["mode_state"], "_fRefTime"), Number(paused["mode_state"], "_fRefTime"));
  EXPECT_GT(Number(paused["mode_state"], "_fRefTime"), 0);
}

TEST_P(TimeAttackGame, TheBuzzerCountsTheLastFiveSecondsThenTimeOutLeadsToTheOffer) {
  std::vector<double> buzzes;
  double timeOut = -1, offer = -1;
  for (const json& s : report()["sounds"]) {
    const std::string clip = s.value("clip", "");
    if (clip == "TimeOutBuzzer") buzzes.push_back(s.value("t", 0.0));
    if (clip == "TimeOutPopUP") timeOut = s.value("t", 0.0);
    if (clip == "Revive") offer = s.value("t", 0.0);
  }
  ASSERT_EQ(buzzes.size(), 5u);
  // Below 5, 4, 3, 2 and 1 second left, then the clock is out: one second apart each.
  for (size_t i = 1; i < buzzes.size(); ++i) EXPECT_NEAR(buzzes[i] - buzzes[i - 1], 1.0, 2 * kFrame);
  EXPECT_NEAR(timeOut - buzzes.back(), 1.0, 3 * kFrame);
  EXPECT_NEAR(offer - timeOut, 1.3, 3 * kFrame);

  const json& out = At("timeout");
  EXPECT_EQ(out["state"], "Revive");
  EXPECT_EQ(out["screens"]["popup"], json::array({"TimeOut"}));
  EXPECT_EQ(Number(out["mode_state"], "_fRefTime"), 0);
  EXPECT_FALSE(out["mode_state"].value("_bIsScoreAdded", true)) << "the time-out pop-up holds the flag while it shows";
}

INSTANTIATE_TEST_SUITE_P(TimeAttack, TimeAttackGame,
                         ::testing::Values(WholeGameCase{"time_attack_game.json", PlayRules::Mode::TimeAttack},
                                           WholeGameCase{"time_attack_ball2_game.json", PlayRules::Mode::TimeAttack}),
                         CaseName);

}  // namespace
}  // namespace playthrough
