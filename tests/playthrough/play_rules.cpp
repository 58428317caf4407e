/*
 * Models the scoring of a game shot by shot and checks a run's report against that model.
 * ReplayShots turns recorded outcomes into Goal and Miss calls on a PlayRules object, whose
 * counters the Expect functions then compare with a snapshot's fields or with the sound log. Each
 * call builds on the state left by the one before, so shots have to be replayed in order from the
 * start of a game, with Revive called at the point where it happened. The other helpers work out
 * expected coins, achievements and bridge requests from a score or a store.
 */
#include "tests/playthrough/play_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace playthrough {

PlayRules::PlayRules(Mode m, int selectedBall) : mode(m), ball(selectedBall) {
  // Time Attack keeps both counts at 0, and its misses then take `balls` below zero.
  if (arcade()) balls = totalBalls = 5;
}

void PlayRules::Goal(bool perfect, bool quick) {
  // Both flags describe the shot as it was thrown, so they are read before the counters below
  // change.
  const bool onFire = refCombo > 3;
  const bool bonusShot = bonusRef > 0;
  if (onFire) ++fireThrows;
  ++streak;
  bestStreak = std::max(bestStreak, streak);
  if (onFire) ++(perfect ? fireBasketPerfect : fireBasketNormal);
  else ++(perfect ? basketPerfect : basketNormal);
  // A bonus shot uses up its mark and is not counted as fired.
  if (bonusShot) bonusRef = 0;
  else ++fired;
  // From a fresh start the third goal matches refCombo 3, earns a bonus shot and moves the mark to
  // 6. Goal four is then a bonus shot on fire, and goal six earns the next bonus and moves the
  // mark to 9.
  lastGoalEarnedBonus = streak == refCombo;
  if (lastGoalEarnedBonus) {
    ++bonuses;
    ++bonusRef;
    refCombo = streak + 3;
  }
  // Extra balls at streaks 5, 10, 15 ...: added whenever a streak earns one.
  if (streak >= addBallsAt) {
    addBallsAt += 5;
    if (arcade()) {
      ++balls;
      ++totalBalls;
    }
  }
  // The streak already includes this goal: a perfect quick shot as third in a row gives 100 * 3 +
  // 200 = 500, a plain second goal 50 * 2 = 100. The quick bonus is not multiplied.
  score += (perfect ? 100 : 50) * streak + (quick ? 200 : 0);
  if (quick) ++quickShots;
  quickRun = quick ? quickRun + 1 : 0;
  coins += perfect ? 5 : 3;
  // Worked out in Arcade as well, but added to secondsGained only in Time Attack. A perfect goal
  // with ball 2 gives 5 + 2 = 7.
  lastGoalSeconds = (perfect ? 5 : 3) + (ball == 2 ? 2 : 0);
  // The limit stops the window from growing with each goal: it goes from 0.6 to 3.6 and stays
  // there until a miss sets it back.
  if (ball == 3 && quickWindow < 1.5) quickWindow += 3;
  if (!arcade()) secondsGained += lastGoalSeconds;
  if (!bonusShot) ++goalsMade;
  goalFail = 0;
  ++goals;
  if (perfect) ++perfects;
}

void PlayRules::Miss() {
  const bool onFire = refCombo > 3;
  if (onFire) ++fireThrows;
  // Successive misses leave 1, 2, then 0 again.
  if (++goalFail == 3) goalFail = 0;
  // The streak breaks; a ball on fire also clears the run of misses with its disappointment.
  if (onFire) goalFail = 0;
  streak = 0;
  // Going back to 3 also puts the fire out, since a ball is on fire only while this is above 3.
  refCombo = 3;
  // A bonus shot's miss costs nothing. Time Attack counts the stock down too, below zero.
  if (bonusRef == 0) {
    --balls;
    ++wastage;
    ++fired;
  }
  // Cleared after the stock test above, which still needs to know whether the missed shot was a
  // bonus shot.
  bonusRef = 0;
  quickWindow = 0.6;
  ++misses;
}

// Streak, fire, bonus mark and thresholds carry over a revive unchanged.
void PlayRules::Revive() {
  if (arcade()) {
    balls += 2;
    totalBalls += 2;
  } else {
    secondsGained += 10;
  }
}

void ReplayShots(PlayRules& rules, const GameRun& run, size_t from, size_t to, int firstSnapshot) {
  const json& shots = run.report["shots"];
  // A failed ASSERT returns from this helper alone; the caller goes on with `rules` replayed only
  // in part.
  ASSERT_LE(to, shots.size()) << run.scriptName;
  for (size_t i = from; i < to; ++i) {
    const std::string outcome = shots[i].value("outcome", "");
    if (outcome == "miss") {
      rules.Miss();
      continue;
    }
    ASSERT_TRUE(outcome == "goal" || outcome == "perfect") << run.scriptName << " shot " << i << ": " << outcome;
    // Snapshot numbers count from the start of the range: with from = 5 and firstSnapshot = 1,
    // shot index 7 reads "shot3". Misses use up a number too, but need no snapshot because Miss
    // takes no quick flag.
    const std::string name = "shot" + std::to_string(firstSnapshot + static_cast<int>(i - from));
    const json& after = Snapshot(run.report, name);
    ASSERT_TRUE(after.is_object()) << run.scriptName << ": no snapshot " << name << " after the goal";
    rules.Goal(outcome == "perfect", Number(after["mode_state"], "miBonus") == 200);
  }
}

int TierCoins(double score) {
  // The bar is full at 12000. The rounded fractions lie just under whole thousands, so the strict
  // tests admit scores of 1000, 4000, 7000 and 10000 themselves: 1000 / 12000 = 0.08333 earns 20
  // coins, while 999 earns none.
  const double v = std::min(score / 12000.0, 1.0);
  if (v > 0.8333) return 200;
  if (v > 0.5833) return 80;
  if (v > 0.3333) return 40;
  if (v > 0.0833) return 20;
  return 0;
}

std::vector<int> AchievementsMet(const json& prefs) {
  auto at = [&](const std::string& key) { return Number(prefs, key); };
  // True when the keys numbered from 0 all hold 1, for instance "Ball0" to "Ball4"; a missing key
  // reads as 0 and fails.
  auto all = [&](const std::string& prefix, int count) {
    for (int n = 0; n < count; ++n)
      if (at(prefix + std::to_string(n)) != 1) return false;
    return true;
  };
  // The comparisons differ on purpose-built limits: 25 in "25GoalsTask" is not enough and 26 is,
  // whereas "25CombosTask" and "Contineous15QuickShot" are met at exactly 25 and 15.
  const bool met[10] = {at("25GoalsTask") > 25,        at("Score5000Arcade") > 5000, at("Score5000TimeMode") > 5000,
                        at("250GoalsTask") > 250,      at("_iPerfectGoals") > 300,  at("10CombosTask") > 10,
                        all("Ball", 5),                all("Player", 4),             at("25CombosTask") >= 25,
                        at("Contineous15QuickShot") >= 15};
  std::vector<int> out;
  for (int n = 1; n <= 10; ++n)
    if (met[n - 1] || at("Acheivement" + std::to_string(n)) == 1) out.push_back(n);
  return out;
}

Requests_t LaunchRequests() {
  // The splash starts the native side (which hides the banner itself when initialised) and
  // signs in; the sign-in reply loads the game scene.
  return {{"InitExternalSDK", ""}, {"Hide_Banner_Ads", ""}, {"Initialize", ""}, {"Hide_Banner_Ads", ""}, {"SignIn", ""}};
}

Requests_t GameOverRequests(PlayRules::Mode mode, const json& prefs) {
  const bool arcade = mode == PlayRules::Mode::Arcade;
  // The cast to int matters for the text built below: a best score of 5200 in Arcade must read
  // "1_5200", and to_string on a double would add decimals.
  const int best = static_cast<int>(Number(prefs, arcade ? "BestScoreArcade" : "BestScoreTimeAttack"));
  Requests_t out{{"RateApplication", ""},
                 {"GoogleAnalyticsScreen", "GameOverScreen"},
                 {"Send_Score", (arcade ? "1_" : "2_") + std::to_string(best)}};
  for (int n : AchievementsMet(prefs)) out.emplace_back("Send_Achievement", std::to_string(n));
  return out;
}

void ExpectShotsAsAsked(const GameRun& run) {
  const std::vector<json> asks = VerbArgs(run.script, "flick");
  const json& shots = run.report["shots"];
  // Checked first because the loop indexes `shots` by flick number.
  ASSERT_EQ(shots.size(), asks.size()) << run.scriptName << ": one shot per flick";
  for (size_t i = 0; i < asks.size(); ++i) {
    const std::string ask = asks[i].get<std::string>();
    const std::string got = shots[i].value("outcome", "");
    // Asking for "goal" or "perfect" accepts either scoring outcome; only a miss has to match
    // exactly.
    if (ask == "miss") EXPECT_EQ(got, "miss") << run.scriptName << " shot " << i;
    else EXPECT_TRUE(got == "goal" || got == "perfect") << run.scriptName << " shot " << i << " asked " << ask << ", got " << got;
  }
}

void ExpectLevelsFollowTheShots(const GameRun& run, size_t from, size_t to) {
  const json& shots = run.report["shots"];
  ASSERT_LE(to, shots.size());
  auto packOrder = [](size_t n) -> std::string {
    static const char* opening[] = {"first", "easy", "medium", "hard"};
    // After the four opening packs, even positions are medium and odd ones hard: 4 is medium, 5
    // hard, 6 medium.
    return n < 4 ? opening[n] : (n % 2 == 0 ? "medium" : "hard");
  };
  // Counts the pack changes seen so far. It starts at 0, so `from` must be the first shot of a
  // game, where the pack "first" is expected.
  size_t pack = 0;
  for (size_t i = from; i < to; ++i) {
    const json& shot = shots[i];
    if (i > from) {
      const json& prev = shots[i - 1];
      if (prev.value("outcome", "") == "miss") {
        EXPECT_EQ(shot.value("pack", ""), prev.value("pack", "")) << run.scriptName << " shot " << i << " after a miss";
        EXPECT_EQ(shot.value("level", -1), prev.value("level", -1)) << run.scriptName << " shot " << i << " after a miss";
      } else if (shot.value("pack", "") != prev.value("pack", "")) {
        // A goal may leave the pack as it was, so the position advances only when the name
        // changes. A change after a miss does not advance it and fails the checks.
        ++pack;
      }
    }
    EXPECT_EQ(shot.value("pack", ""), packOrder(pack)) << run.scriptName << " shot " << i;
  }
}

void ExpectEachShotDecidedAtItsSnapshot(const GameRun& run, size_t from, size_t to, int firstSnapshot) {
  for (size_t i = from; i < to; ++i) {
    const std::string name = "shot" + std::to_string(firstSnapshot + static_cast<int>(i - from));
    const json& at = Snapshot(run.report, name);
    ASSERT_TRUE(at.is_object()) << run.scriptName << ": no snapshot " << name;
    // The snapshot's list is measured against the index in the whole run, not in the range: with
    // from = 5, the first snapshot must hold 6 shots.
    EXPECT_EQ(at["shots"].size(), i + 1) << run.scriptName << ": " << name;
  }
}

// Number reads a missing field as 0, so an absent counter goes unnoticed while the rules also
// expect 0.
void ExpectShotCounters(const json& where, const PlayRules& r, const std::string& label) {
  const json& d = where["data"];
  const json& m = where["mode_state"];
  EXPECT_EQ(Number(d, "_iAwardedCoins"), r.coins) << label;
  EXPECT_EQ(Number(d, "_BallsFiredText"), r.fired) << label;
  EXPECT_EQ(Number(d, "_GoalsMadeText"), r.goalsMade) << label;
  EXPECT_EQ(Number(d, "_WastageText"), r.wastage) << label;
  EXPECT_EQ(Number(d, "_TotalCombosText"), r.bestStreak) << label;
  EXPECT_EQ(Number(d, "_BonusText"), r.bonuses) << label;
  EXPECT_EQ(Number(d, "_iComboRef"), r.streak) << label;
  EXPECT_EQ(Number(m, "miRefCombo"), r.refCombo) << label;
  EXPECT_EQ(Number(m, "miBonusRef"), r.bonusRef) << label;
  EXPECT_EQ(Number(m, "miAddBalsForcombo"), r.addBallsAt) << label;
  EXPECT_EQ(Number(m, "miGoalfail"), r.goalFail) << label;
  EXPECT_EQ(Number(m, "mprevCombos"), r.streak) << label;
  EXPECT_EQ(Number(m, "miquickShots"), r.quickRun) << label;
  // The window is fractional, so a small tolerance allows for rounding; the other counters must
  // match exactly.
  EXPECT_NEAR(Number(d, "_fFillBarReduceTime"), r.quickWindow, 1e-5) << label;
}

void ExpectSettledCounters(const json& where, const PlayRules& r, const std::string& label) {
  ExpectShotCounters(where, r, label);
  const json& d = where["data"];
  EXPECT_EQ(Number(d, "_CurrentScore"), r.score) << label;
  EXPECT_EQ(Number(d, "_CurrentCombos"), r.streak) << label;
  // In Time Attack this expects a negative stock: two ordinary misses from the start give -2.
  EXPECT_EQ(Number(d, "_BallsRemaining"), r.balls) << label;
  EXPECT_EQ(Number(d, "_iTotalBalls"), r.totalBalls) << label;
}

void ExpectShotSounds(const json& report, std::initializer_list<const PlayRules*> games) {
  int goals = 0, perfects = 0, misses = 0, bonuses = 0, fireThrows = 0;
  int basketPerfect = 0, basketNormal = 0, fireBasketPerfect = 0, fireBasketNormal = 0;
  // The report has one sound log for the whole run, so the counts of all its games are added up
  // before comparing.
  for (const PlayRules* r : games) {
    goals += r->goals;
    perfects += r->perfects;
    misses += r->misses;
    bonuses += r->bonuses;
    fireThrows += r->fireThrows;
    basketPerfect += r->basketPerfect;
    basketNormal += r->basketNormal;
    fireBasketPerfect += r->fireBasketPerfect;
    fireBasketNormal += r->fireBasketNormal;
  }
  EXPECT_EQ(SoundCount(report, "CrowdGoalMade"), goals);
  EXPECT_EQ(SoundCount(report, "BasketPerfect"), basketPerfect);
  EXPECT_EQ(SoundCount(report, "BasketNormal"), basketNormal);
  EXPECT_EQ(SoundCount(report, "FireBasketPerfect"), fireBasketPerfect);
  EXPECT_EQ(SoundCount(report, "FireBasketNormal"), fireBasketNormal);
  EXPECT_EQ(SoundCount(report, "FireBallThrow"), fireThrows);
  EXPECT_EQ(SoundCount(report, "BonusPopup"), bonuses);
  EXPECT_LE(SoundCount(report, "CrowdGoalMiss"), misses) << "the miss marker cheers once per missed ball at most";
  // A goal that is not perfect touched the board or the rim on its way.
  EXPECT_GE(SoundCount(report, "PoleBoard"), goals - perfects);
}

void ExpectKnownClipsOnly(const json& report) {
  static const std::set<std::string> clips{
      "PoleBoard",     "BallTap",       "ButtonClick",  "Revive",        "FireBasketNormal", "FireBasketPerfect",
      "BasketNormal",  "BasketPerfect", "TimeOutBuzzer", "FireBallThrow", "FireLoop",         "PoleMove",
      "HandBlock",     "HandsMove",     "CrowdGoalMade", "CrowdGoalMiss", "BonusPopup",       "TimeOutPopUP",
      "CoinsAdd",      "MainMenu",      "Gameplay"};
  // An entry without a clip name reads as an empty string, which is not in the set, and fails as
  // well.
  for (const json& s : report["sounds"])
    EXPECT_TRUE(clips.count(s.value("clip", ""))) << "unexpected clip " << s.dump();
}

void ExpectLogsInTimeOrder(const json& report) {
  for (const char* log : {"bridge", "sounds"}) {
    // Each log starts again from 0, so the two are not ordered against each other. Entries with
    // equal times pass.
    double last = 0;
    for (const json& e : report[log]) {
      EXPECT_GE(e.value("t", 0.0), last) << log << ": " << e.dump();
      last = e.value("t", 0.0);
    }
  }
}

}  // namespace playthrough
