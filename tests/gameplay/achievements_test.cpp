// Achievements: the unlock thresholds, the counters' write rules, the earned flags and the
// reports sent through the bridge.
#include "bridge/acheivements_manager.h"
#include "bridge/external_interface_handler.h"
#include "engine/core/object.h"
#include "gameplay/pref_keys.h"
#include "test_support.h"

#include <functional>

namespace {

using T = eEXTERNAL_REQ_TYPE;
using testsupport::RequestsOfType;

// Each test starts with a manager component on its own object and the gateway whose log receives
// the reports. Tests drive the manager through its setters or by writing the prefs directly, then
// read back the flags and reports.
class Achievements : public testsupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    manager = world().createObject("Achievements")->addComponent<AcheivementsManager>();
    gateway = ExternalInterfaceHandler::Instance();
  }
  // The data texts of the logged Send_Achievement requests, in the order they were sent. For an
  // achievement that text is its bare number, such as "9".
  std::vector<std::string> Reports() const { return RequestsOfType(*gateway, T::Send_Achievement); }
  engine::Prefs& prefs() { return world().prefs(); }

  AcheivementsManager* manager = nullptr;
  ExternalInterfaceHandler* gateway = nullptr;
};

TEST_F(Achievements, InstanceIsTheManager) { EXPECT_EQ(AcheivementsManager::instance.get(), manager); }

// One evaluation of achievement `n`: `value` is stored under `key` beforehand, and `earned` says
// whether the flag and the report must follow.
struct ThresholdCase {
  int n;
  const char* key;
  int value;
  bool earned;
};

// The cases stand in pairs on either side of each limit. Achievements 1 to 6 need more than the
// limit (25 goals fail, 26 earn it), while 9 and 10 are earned on reaching it (24 combos fail, 25
// earn it). 7 and 8 depend on owned items instead of a counter and have their own test.
TEST_F(Achievements, UnlockThresholds) {
  const std::vector<ThresholdCase> cases = {
      {1, PrefKeys::Goals25Task, 25, false},        {1, PrefKeys::Goals25Task, 26, true},
      {2, PrefKeys::Score5000Arcade, 5000, false},  {2, PrefKeys::Score5000Arcade, 5001, true},
      {3, PrefKeys::Score5000TimeMode, 5000, false}, {3, PrefKeys::Score5000TimeMode, 5001, true},
      {4, PrefKeys::Goals250Task, 250, false},      {4, PrefKeys::Goals250Task, 251, true},
      {5, PrefKeys::PerfectGoals, 300, false},      {5, PrefKeys::PerfectGoals, 301, true},
      {6, PrefKeys::Combos10Task, 10, false},       {6, PrefKeys::Combos10Task, 11, true},
      {9, PrefKeys::Combos25Task, 24, false},       {9, PrefKeys::Combos25Task, 25, true},
      {10, PrefKeys::Contineous15QuickShot, 14, false}, {10, PrefKeys::Contineous15QuickShot, 15, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.value));
    // Prefs and log are wiped for each case, since a flag left by the case before would break the
    // check that no other achievement is touched, and its report would be counted again.
    prefs().deleteAll();
    gateway->RequestLog().Clear();
    prefs().setInt(c.key, c.value);
    manager->AcheivementUnlocking(c.n);
    EXPECT_EQ(prefs().getInt(PrefKeys::Acheivement(c.n)), c.earned ? 1 : 0);
    EXPECT_EQ(Reports(), c.earned ? std::vector<std::string>{std::to_string(c.n)} : std::vector<std::string>{});
    // No other achievement is touched.
    for (int other = 1; other <= 10; ++other)
      if (other != c.n) {
        EXPECT_FALSE(prefs().hasKey(PrefKeys::Acheivement(other))) << other;
      }
  }
}

TEST_F(Achievements, ThresholdsAreSceneSettings) {
  // With the limit lowered to 100, a score of 101 is enough, though it is far below the 5001 that
  // the default setting needs.
  manager->_iScoreArcade = 100;
  prefs().setInt(PrefKeys::Score5000Arcade, 101);
  manager->AcheivementUnlocking(2);
  EXPECT_EQ(Reports(), std::vector<std::string>{"2"});
}

TEST_F(Achievements, AllBallsAndAllShootersUnlocked) {
  for (int i = 0; i <= 4; ++i) prefs().setInt(PrefKeys::BallOwned(i), 1);
  // Shooters 0 to 2 only, one short of the four needed, so the first evaluation of 8 must fail.
  for (int i = 0; i <= 2; ++i) prefs().setInt(PrefKeys::PlayerOwned(i), 1);
  manager->AcheivementUnlocking(7);
  manager->AcheivementUnlocking(8);  // shooter 3 is missing
  EXPECT_EQ(prefs().getInt(PrefKeys::Acheivement(7)), 1);
  EXPECT_EQ(prefs().getInt(PrefKeys::Acheivement(8)), 0);
  prefs().setInt(PrefKeys::PlayerOwned(3), 1);
  manager->AcheivementUnlocking(8);
  EXPECT_EQ(prefs().getInt(PrefKeys::Acheivement(8)), 1);
  // 8 was evaluated twice but appears once: an evaluation that fails sends nothing.
  EXPECT_EQ(Reports(), (std::vector<std::string>{"7", "8"}));

  // Ball 0 not yet marked owned: 7 is not earned.
  prefs().deleteAll();
  // Four of the five balls are owned and the gap is at index 0, so a check that began at ball 1
  // would wrongly pass here.
  for (int i = 1; i <= 4; ++i) prefs().setInt(PrefKeys::BallOwned(i), 1);
  manager->AcheivementUnlocking(7);
  EXPECT_EQ(prefs().getInt(PrefKeys::Acheivement(7)), 0);
}

TEST_F(Achievements, EarnedAchievementIsReportedAgainAtEveryEvaluation) {
  prefs().setInt(PrefKeys::Score5000TimeMode, 6000);
  manager->AcheivementUnlocking(3);
  // The next games score less; the flag stays and the report repeats.
  manager->_iScore5000TimeMode(10);
  manager->AcheivementUnlocking(3);
  manager->AcheivementUnlocking(3);
  EXPECT_EQ(prefs().getInt(PrefKeys::Acheivement(3)), 1);
  // Only the first report can come from the score of 6000. By the later two calls the stored score
  // is 10, so they rest on the flag already set.
  EXPECT_EQ(Reports(), (std::vector<std::string>{"3", "3", "3"}));
}

TEST_F(Achievements, NumbersOutsideOneToTenDoNothing) {
  for (int n : {0, 11, -1}) manager->AcheivementUnlocking(n);
  EXPECT_TRUE(Reports().empty());
  // Not even a zero flag may be written for a number out of range, hence the check on the whole
  // store and not on single keys.
  EXPECT_TRUE(prefs().all().empty());
}

// Only 1 and 9 have progress behind them. The other eight read missing keys and must stay silent,
// and the reports follow the order of the loop.
TEST_F(Achievements, GameOverEvaluationOfAllTen) {
  prefs().setInt(PrefKeys::Goals25Task, 26);
  prefs().setInt(PrefKeys::Combos25Task, 25);
  for (int n = 1; n <= 10; ++n) manager->AcheivementUnlocking(n);
  EXPECT_EQ(Reports(), (std::vector<std::string>{"1", "9"}));
}

// Every goal writes the value read plus one. Once 26 is stored, the write of 27 is refused, so
// each later goal tries 27 again and the counter stays put. The 250-goal counter takes the same 40
// goals without reaching its own limit.
TEST_F(Achievements, The26thGoalEarnsAchievementOneAndTheCounterStops) {
  for (int goal = 1; goal <= 40; ++goal) {
    manager->_i25GoalsTask(manager->_i25GoalsTask() + 1);
    manager->_i250GoalsTask(manager->_i250GoalsTask() + 1);
    manager->AcheivementUnlocking(1);
    EXPECT_EQ(prefs().getInt(PrefKeys::Acheivement(1)), goal >= 26 ? 1 : 0) << goal;
  }
  EXPECT_EQ(manager->_i25GoalsTask(), 26);
  EXPECT_EQ(manager->_i250GoalsTask(), 40);
}

// 310 goals leave 301 stored. The counter has to be able to go one past 300, because 300 itself
// does not earn the achievement.
TEST_F(Achievements, PerfectGoalsCanEarnAchievementFive) {
  for (int goal = 1; goal <= 310; ++goal) manager->_iPerfectGoals(manager->_iPerfectGoals() + 1);
  EXPECT_EQ(manager->_iPerfectGoals(), 301);
  manager->AcheivementUnlocking(5);
  EXPECT_EQ(prefs().getInt(PrefKeys::Acheivement(5)), 1);
}

// One write through a setter: `storedBefore` is put in the prefs under `key`, `set` is called with
// `written`, and `storedAfter` is what the key must then hold.
struct WriteRuleCase {
  const char* name;
  std::function<void(AcheivementsManager&, int)> set;
  const char* key;
  int storedBefore;
  int written;
  int storedAfter;
  int earnedFlag = 0;  // achievement whose flag is set to 1 before the write (0: none)
};

// Whether a write is taken depends on the value already stored, not on the new one. The goal
// counters still accept a write at the limit (25 becomes 26) and refuse it beyond. The combo
// counters refuse it at the threshold (25 stays 25 when 30 is written) or once their flag is set
// (3 stays 3). The scores and quick shots have no such gate, so 120 replaces 6000.
TEST_F(Achievements, CounterWriteRules) {
  using M = AcheivementsManager;
  const std::vector<WriteRuleCase> cases = {
      {"25 goals below", [](M& a, int v) { a._i25GoalsTask(v); }, PrefKeys::Goals25Task, 24, 25, 25},
      {"25 goals at threshold", [](M& a, int v) { a._i25GoalsTask(v); }, PrefKeys::Goals25Task, 25, 26, 26},
      {"25 goals past", [](M& a, int v) { a._i25GoalsTask(v); }, PrefKeys::Goals25Task, 26, 27, 26},
      {"250 goals at threshold", [](M& a, int v) { a._i250GoalsTask(v); }, PrefKeys::Goals250Task, 250, 251, 251},
      {"250 goals past", [](M& a, int v) { a._i250GoalsTask(v); }, PrefKeys::Goals250Task, 251, 252, 251},
      {"perfect at threshold", [](M& a, int v) { a._iPerfectGoals(v); }, PrefKeys::PerfectGoals, 300, 301, 301},
      {"perfect past", [](M& a, int v) { a._iPerfectGoals(v); }, PrefKeys::PerfectGoals, 301, 302, 301},
      {"10 combos first", [](M& a, int v) { a._i10CombosTask(v); }, PrefKeys::Combos10Task, 0, 11, 11},
      {"10 combos below", [](M& a, int v) { a._i10CombosTask(v); }, PrefKeys::Combos10Task, 9, 12, 12},
      {"10 combos at threshold", [](M& a, int v) { a._i10CombosTask(v); }, PrefKeys::Combos10Task, 10, 12, 10},
      {"10 combos earned", [](M& a, int v) { a._i10CombosTask(v); }, PrefKeys::Combos10Task, 5, 12, 5, 6},
      {"25 combos below", [](M& a, int v) { a._i25CombosTask(v); }, PrefKeys::Combos25Task, 24, 26, 26},
      {"25 combos at threshold", [](M& a, int v) { a._i25CombosTask(v); }, PrefKeys::Combos25Task, 25, 30, 25},
      {"25 combos earned", [](M& a, int v) { a._i25CombosTask(v); }, PrefKeys::Combos25Task, 3, 30, 3, 9},
      {"arcade score lower", [](M& a, int v) { a._iScore5000Arcade(v); }, PrefKeys::Score5000Arcade, 6000, 120, 120},
      {"time score lower", [](M& a, int v) { a._iScore5000TimeMode(v); }, PrefKeys::Score5000TimeMode, 6000, 80, 80},
      {"quick shots lower", [](M& a, int v) { a._iContineous15QuickShot(v); }, PrefKeys::Contineous15QuickShot, 20, 3, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prefs().deleteAll();
    // Stored directly, because the setter under test might refuse the starting value.
    prefs().setInt(c.key, c.storedBefore);
    if (c.earnedFlag) prefs().setInt(PrefKeys::Acheivement(c.earnedFlag), 1);
    c.set(*manager, c.written);
    EXPECT_EQ(prefs().getInt(c.key), c.storedAfter);
  }
}

TEST_F(Achievements, ProgressAndFlagsSurviveARestart) {
  manager->_i25GoalsTask(12);
  prefs().setInt(PrefKeys::Combos10Task, 11);
  manager->AcheivementUnlocking(6);
  // From here on the test uses a manager built on the relaunched world, not the one SetUp made, so
  // what it reads must have come through the stored prefs.
  Relaunch();
  auto* again = world().createObject("Achievements")->addComponent<AcheivementsManager>();
  EXPECT_EQ(again->_i25GoalsTask(), 12);
  EXPECT_EQ(world().prefs().getInt(PrefKeys::Acheivement(6)), 1);
  // Once earned, the combo counter no longer moves.
  again->_i10CombosTask(3);
  EXPECT_EQ(again->_i10CombosTask(), 11);
}

}  // namespace
