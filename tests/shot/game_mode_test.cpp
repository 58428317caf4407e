// The game modes' rules: goal and miss bookkeeping, streak scores, bonus shots and fire,
// quick shots, coins, balls and seconds earned, the ball perks, the Time Attack clock and
// buzzer, the end of play, the score pop-up's texts, and the quick-shot bar.
#include "shot_stage.h"

#include "gameplay/modes/quick_shot_fill.h"
#include "gameplay/pref_keys.h"

#include <cmath>

namespace {

using namespace shottest;

class Modes : public ::testing::Test {
 protected:
  std::unique_ptr<Stage> stage;
  Stage& s() { return *stage; }
  void start(int mode, int ball = 0) {
    stage.reset();  // the old court lets go of the hooks before the new one takes them
    stage = std::make_unique<Stage>();
    s().world.prefs().setInt(PrefKeys::BallNumb, ball);
    s().startGame(mode);
  }
  // A goal as the ball handler reports it; in Time Attack the mode's loop scores it.
  void goal(bool perfect) {
    s().mode()._bIsPerfectGoal = perfect;
    s().mode()._bIsGoalDone = true;
    if (s().gm()._eGameTypes == eGameTypes::Arcade) s().mode().GoalMade();
    else s().frame();
  }
  void miss() {
    s().mode()._bIsGoalDone = false;
    s().mode().GoalMade();
  }
  // The score pop-up opens and closes; the count-up runs to its end.
  void popup() {
    s().mode().ScoreUpdate(nullptr);
    s().mode()._bIsScoreAdded = true;
    s().mode().UpdateScore();
    s().run(0.7);
  }
  void scored(bool perfect) {
    goal(perfect);
    popup();
  }
  // A goal with the quick-shot window closed.
  void scoredSlow(bool perfect) {
    s().screen.bar->setFillAmount(0);
    scored(perfect);
  }
  float score() { return s().data()._CurrentScore(); }
};

struct StreakStep {
  float score;      // after the goal is applied
  int bonusText;
  int refCombo;
  int bonusRef;     // > 0: the next shot is a bonus shot
  int goalsMade;
  int fired;
  int balls;
};

TEST_F(Modes, ArcadeStreakOfPerfectGoalsScoresByTheStreakWithBonusEveryThirdAndABallAtFive) {
  start(1);
  const StreakStep steps[] = {
      {100, 0, 3, 0, 1, 1, 5},   {300, 0, 3, 0, 2, 2, 5},  {600, 1, 6, 1, 3, 3, 5},
      {1000, 1, 6, 0, 3, 3, 5},  // the bonus shot: neither fired nor made
      {1500, 1, 6, 0, 4, 4, 6},  // streak 5: one ball more
      {2100, 2, 9, 1, 5, 5, 6},
  };
  int i = 0;
  for (const StreakStep& st : steps) {
    ++i;
    scoredSlow(true);
    EXPECT_FLOAT_EQ(score(), st.score) << "goal " << i;
    EXPECT_EQ(s().data()._CurrentCombos(), i) << i;
    EXPECT_EQ(s().data()._BonusText(), st.bonusText) << i;
    EXPECT_EQ(s().mode().miRefCombo, st.refCombo) << i;
    EXPECT_EQ(s().mode().miBonusRef, st.bonusRef) << i;
    EXPECT_EQ(s().data()._GoalsMadeText(), st.goalsMade) << i;
    EXPECT_EQ(s().data()._BallsFiredText(), st.fired) << i;
    EXPECT_EQ(s().data()._BallsRemaining(), st.balls) << i;
    EXPECT_EQ(s().data()._iAwardedCoins, 5 * i) << i;
    EXPECT_EQ(s().data()._TotalCombosText(), i) << i;
  }
  EXPECT_EQ(s().data()._iTotalBalls, 6);
  EXPECT_EQ(s().hub.loads("ScoreParticle"), 6);
  // From the first bonus the ball is on fire: the goal sounds and the throw sound change.
  EXPECT_EQ(s().sound.count("BasketPerfect"), 3);
  EXPECT_EQ(s().sound.count("FireBasketPerfect"), 3);
  s().sound.clips.clear();
  s().mode().FireBallThrowSound();
  EXPECT_EQ(s().sound.count("FireBallThrow"), 1);
  EXPECT_EQ(s().world.prefs().getInt(PrefKeys::PerfectGoals), 6);
  EXPECT_EQ(s().world.prefs().getInt(PrefKeys::Goals25Task), 6);
  EXPECT_EQ(s().world.prefs().getInt(PrefKeys::Goals250Task), 6);
}

TEST_F(Modes, NormalGoalsScoreFiftyTimesTheStreakAndThreeCoins) {
  start(1);
  scored(false);
  scored(false);
  EXPECT_FLOAT_EQ(score(), 50 + 100);
  EXPECT_EQ(s().data()._iAwardedCoins, 6);
  EXPECT_EQ(s().sound.count("BasketNormal"), 2);
  EXPECT_EQ(s().world.prefs().getInt(PrefKeys::PerfectGoals), 0);
  EXPECT_EQ(s().screen.scoreOnCombos, "100    0");
}

TEST_F(Modes, BonusStreakPlaysTheSuccessReactionThenTheBonusPopup) {
  start(1);
  scored(true);
  scored(true);
  goal(true);  // streak 3
  // 0.9 s after the goal the shooter cheers (the game waits in None), 1.9 s later play goes on.
  s().run(0.85);
  EXPECT_EQ(s().gm()._eGameState, eGameState::GamePlay);
  s().run(0.1);
  EXPECT_EQ(s().gm()._eGameState, eGameState::None);
  EXPECT_EQ(s().control().mePlayerState, ePlayerState::Happy);
  EXPECT_EQ(s().hub.loads("Bonus_Popup"), 0);
  s().run(2.0);
  EXPECT_EQ(s().gm()._eGameState, eGameState::GamePlay);
  EXPECT_EQ(s().hub.loads("Bonus_Popup"), 1);
  EXPECT_EQ(s().control().mePlayerState, ePlayerState::Tap);
  // The success refills the quick-shot bar for the bonus shot.
  EXPECT_GT(s().screen.bar->fillAmount(), 0);
}

TEST_F(Modes, AMissOnFirePutsItOutWithTheFailureReactionAndABonusShotMissCostsNoBall) {
  start(1);
  for (int i = 0; i < 3; ++i) scored(true);
  ASSERT_EQ(s().mode().miBonusRef, 1);
  s().run(3.0);  // the cheer ends
  const int balls = s().data()._BallsRemaining();
  miss();
  EXPECT_EQ(s().data()._BallsRemaining(), balls);
  EXPECT_EQ(s().data()._WastageText(), 0);
  EXPECT_EQ(s().mode().miBonusRef, 0);
  EXPECT_EQ(s().mode().miRefCombo, 3);
  EXPECT_EQ(s().data()._iComboRef, 0);
  EXPECT_EQ(s().data()._CurrentCombos(), 0);
  EXPECT_GE(s().effects.fireRemoved, 1);
  s().run(0.35);
  EXPECT_EQ(s().control().mePlayerState, ePlayerState::Sad);
  EXPECT_EQ(s().gm()._eGameState, eGameState::None);
  s().run(1.7);
  EXPECT_EQ(s().gm()._eGameState, eGameState::GamePlay);
  EXPECT_EQ(s().hub.loads("Bonus_Popup"), 1) << "only the success opens the bonus pop-up";
}

TEST_F(Modes, ThreeMissesInARowPlayTheFailureReactionAndAGoalBetweenResetsTheCount) {
  start(1);
  s().mode().AddBalls(5);
  miss();
  miss();
  scored(true);
  miss();
  s().run(0.5);
  EXPECT_NE(s().control().mePlayerState, ePlayerState::Sad);
  miss();
  miss();
  EXPECT_EQ(s().mode().miGoalfail, 0);
  s().run(0.35);
  EXPECT_EQ(s().control().mePlayerState, ePlayerState::Sad);
}

TEST_F(Modes, FiveMissesEndAnArcadeGameAndGoalsNeverUseABall) {
  start(1);
  scored(true);
  scored(false);
  EXPECT_EQ(s().data()._BallsRemaining(), 5);
  for (int i = 0; i < 4; ++i) {
    miss();
    s().frame();
    s().run(2.0);  // any failure reaction runs out
  }
  EXPECT_EQ(s().hub.reviveConditions, 0);
  miss();
  EXPECT_EQ(s().data()._BallsRemaining(), 0);
  EXPECT_EQ(s().data()._WastageText(), 5);
  EXPECT_EQ(s().data()._BallsFiredText(), 7);
  s().frame();
  EXPECT_EQ(s().hub.reviveConditions, 1);
  EXPECT_EQ(s().gm()._eGameState, eGameState::Revive);
  // A reaction due after the end does not take the game out of Revive.
  s().run(1.0);
  EXPECT_EQ(s().gm()._eGameState, eGameState::Revive);
  EXPECT_EQ(s().hub.reviveConditions, 1);
}

TEST_F(Modes, StreakFiveAddsABallAlsoWhenTheStockEqualsTheBallEarnedAndOnlyOnce) {
  start(1);
  for (int i = 0; i < 4; ++i) scored(true);
  s().data()._BallsRemaining(1);
  goal(true);  // streak 5 earns one ball; the stock is 1
  EXPECT_EQ(s().mode().mitotalBalls, 1);
  popup();
  EXPECT_EQ(s().data()._BallsRemaining(), 2);
  EXPECT_EQ(s().mode().miAddBalsForcombo, 10);
  // Another pop-up closing for the same goal adds nothing more.
  s().mode().UpdateScore();
  EXPECT_EQ(s().data()._BallsRemaining(), 2);
}

TEST_F(Modes, AQuickShotAddsTwoHundredAndShowsItInThePopup) {
  start(1);
  s().screen.bar->setFillAmount(0.4f);
  goal(true);
  EXPECT_EQ(s().mode().miBonusScore, 200);
  EXPECT_EQ(s().screen.scoreOnCombos, "100    200");
  popup();
  EXPECT_FLOAT_EQ(score(), 300);
  EXPECT_EQ(s().hub.text(eHubText::_TeQuickText), "Quick Shot Bonus");
  EXPECT_EQ(s().hub.text(eHubText::_TeQuickValue), "200");
  EXPECT_EQ(s().mode().miquickShots, 1);
  // The next goal without fill left is no quick shot and breaks the run.
  s().screen.bar->setFillAmount(0);
  scored(true);
  EXPECT_FLOAT_EQ(score(), 500);
  EXPECT_EQ(s().mode().miquickShots, 0);
}

struct PopupCase {
  const char* name;
  int mode;
  float fill;
  int goalsBefore;  // perfect goals already applied (4 makes this one earn a ball)
  bool perfect;
  std::map<eHubText, std::string> texts;
  eHubText coinsAt;
};

TEST_F(Modes, ScorePopupTextsFollowTheFourCases) {
  const PopupCase cases[] = {
      {"quick_and_ball", 1, 0.5f, 4, true,
       {{eHubText::_TeScore, "+100"},
        {eHubText::_TeQuickText, "Quick Shot Bonus     "},
        {eHubText::_TeQuickValue, "200"},
        {eHubText::_TeBallrTime, "      Ball"},
        {eHubText::_TeBallsText, "      1"},
        {eHubText::_TeAnyText, "            Coins"},
        {eHubText::_TeCoinsText, "           +5"},
        {eHubText::_TeCombos, " X  5"}},
       eHubText::_TeAnyValue},
      {"quick_only", 1, 0.5f, 0, true,
       {{eHubText::_TeQuickText, "Quick Shot Bonus"},
        {eHubText::_TeQuickValue, "200"},
        {eHubText::_TeBallrTime, "Coins"},
        {eHubText::_TeCoinsText, "+5"}},
       eHubText::_TeBallsText},
      {"time_only", 2, 0, 0, false,
       {{eHubText::_TeScore, "+50"},
        {eHubText::_TeBallrTime, "Time"},
        {eHubText::_TeBallsText, "3"},
        {eHubText::_TeQuickText, "Coins"},
        {eHubText::_TeCoinsText, "+3"}},
       eHubText::_TeQuickValue},
      {"coins_only", 1, 0, 0, false,
       {{eHubText::_TeAnyText, "Coins"}, {eHubText::_TeCoinsText, "+3"}, {eHubText::_TeCombos, " X  1"}},
       eHubText::_TeAnyValue},
  };
  for (const PopupCase& c : cases) {
    start(c.mode);
    for (int i = 0; i < c.goalsBefore; ++i) scored(true);
    s().screen.bar->setFillAmount(c.fill);
    goal(c.perfect);
    s().mode().ScoreUpdate(nullptr);
    for (const auto& [which, text] : c.texts) EXPECT_EQ(s().hub.text(which), text) << c.name;
    ASSERT_FALSE(s().hub.coinsPlacedAt.empty()) << c.name;
    EXPECT_EQ(s().hub.coinsPlacedAt.back(), c.coinsAt) << c.name;
    // The per-goal score shown is the goal's score divided by the streak.
    EXPECT_FLOAT_EQ(s().mode().mtemp, c.perfect ? 100.0f : 50.0f) << c.name;
  }
}

TEST_F(Modes, TheCaptionIsOneOfTheScreensCaptionsForTheGoalsKind) {
  start(1);
  s().screen.perfect = {"Swish!", "Clean!"};
  s().screen.normal = {"Good"};
  for (int i = 0; i < 6; ++i) {
    scored(true);
    const std::string caption = s().hub.text(eHubText::_TeGoalTExt);
    EXPECT_TRUE(caption == "Swish!" || caption == "Clean!") << caption;
  }
  scored(false);
  EXPECT_EQ(s().hub.text(eHubText::_TeGoalTExt), "Good");
}

struct SecondsCase {
  int ball;
  bool perfect;
  float seconds;
};

TEST_F(Modes, TimeAttackGoalsAddFiveOrThreeSecondsAndBallTwoAddsTwoMore) {
  const SecondsCase cases[] = {{0, true, 5}, {0, false, 3}, {2, true, 7}, {2, false, 5}, {1, true, 5}};
  for (const SecondsCase& c : cases) {
    start(2, c.ball);
    s().mode()._fRefTime = 30;
    goal(c.perfect);
    const float before = s().mode()._fRefTime;
    s().mode()._bIsScoreAdded = true;
    s().mode().UpdateScore();
    EXPECT_NEAR(s().mode()._fRefTime - before, c.seconds, 1e-4f) << c.ball << c.perfect;
    EXPECT_FALSE(s().mode()._bIsReleased);
    EXPECT_EQ(s().mode().mfaddedSec, 0);
  }
}

TEST_F(Modes, TimeAttackSoundsTheBuzzerFiveTimesBlinkingTheBoardAndEndsWithNoBallInTheAir) {
  start(2);
  s().mode()._fRefTime = 6.0f;
  s().mode()._bIsReleased = false;
  std::vector<bool> blinks;
  int buzzes = 0;
  for (int i = 0; i < 7 * 60 && s().hub.reviveConditions == 0; ++i) {
    s().frame();
    const int now = s().sound.count("TimeOutBuzzer");
    if (now != buzzes) {
      buzzes = now;
      blinks.push_back(s().parts.boardBlink->activeSelf());
    }
  }
  EXPECT_EQ(buzzes, 5);
  EXPECT_EQ(blinks, (std::vector<bool>{false, true, false, true, false}));
  EXPECT_EQ(s().hub.reviveConditions, 1);
  EXPECT_EQ(s().mode()._fRefTime, 0);
  EXPECT_EQ(s().mode().miEndTime, 5);
  EXPECT_EQ(s().data()._Timeremains(), 0);
}

TEST_F(Modes, TimeAttackEndsWhenItsClockRunsOutWithoutAnyShot) {
  start(2);
  EXPECT_FALSE(s().mode()._bIsReleased) << "no shot is in the air before the first throw";
  s().mode()._fRefTime = 1.0f;
  s().run(1.5);
  EXPECT_EQ(s().hub.reviveConditions, 1);
}

TEST_F(Modes, TimeAttackClockWaitsForTheShotInTheAirAndStillScoresALateGoal) {
  start(2);
  s().mode()._fRefTime = 0.5f;
  s().mode()._bIsReleased = true;  // a ball is in flight
  s().run(1.5);
  EXPECT_EQ(s().hub.reviveConditions, 0);
  // It goes in after the clock ran out: scored, and the game ends once it is applied.
  goal(true);
  EXPECT_EQ(s().data()._GoalsMadeText(), 1);
  EXPECT_FALSE(s().mode()._bIsGoalDone);
  s().run(0.5);
  EXPECT_EQ(s().hub.reviveConditions, 0);
  // Applied, it puts its seconds back on the clock: play goes on until they run out.
  popup();
  EXPECT_FLOAT_EQ(score(), 100);
  EXPECT_EQ(s().hub.reviveConditions, 0);
  EXPECT_GT(s().mode()._fRefTime, 4.0f);
  s().run(5.0);
  EXPECT_EQ(s().hub.reviveConditions, 1);
}

TEST_F(Modes, TimeAttackGoalInTheBuzzerPhaseMovesTheThresholdsUp) {
  start(2);
  s().mode()._fRefTime = 3.5f;
  s().mode()._bIsReleased = false;
  s().run(0.2);
  const int end = s().mode().miEndTime;
  EXPECT_LT(end, 5);
  goal(true);
  s().gm().BoardBlinking(false);
  s().mode()._bIsScoreAdded = true;
  s().mode().UpdateScore();
  EXPECT_EQ(s().mode().miEndTime, end + 5);
  EXPECT_TRUE(s().parts.boardBlink->activeSelf());
}

TEST_F(Modes, TimeAttackPauseFlagPausesTheGame) {
  start(2);
  s().mode().IsInPause = true;
  const float t = s().mode()._fRefTime;
  s().frame();
  EXPECT_EQ(s().gm()._eGameState, eGameState::Pause);
  EXPECT_EQ(s().mode()._fRefTime, t);
}

TEST_F(Modes, BallOneAddsTwentyPerHundredExceptOnTheGamesFirstGoal) {
  start(1, 1);
  scored(true);
  EXPECT_FLOAT_EQ(score(), 100);
  miss();
  scored(true);  // 100 points with a score before it: 20 more
  EXPECT_FLOAT_EQ(score(), 220);
  scored(true);  // 200 points: 40 more
  EXPECT_FLOAT_EQ(score(), 460);
  scored(false);  // 150 points: 20 more (whole hundreds only)
  EXPECT_FLOAT_EQ(score(), 630);
}

TEST_F(Modes, BallThreeLengthensTheQuickShotWindowAndAMissRestoresIt) {
  start(1, 3);
  scored(true);
  EXPECT_NEAR(s().data()._fFillBarReduceTime, 3.6f, 1e-5f);
  scored(true);  // already long: unchanged
  EXPECT_NEAR(s().data()._fFillBarReduceTime, 3.6f, 1e-5f);
  miss();
  EXPECT_NEAR(s().data()._fFillBarReduceTime, 0.6f, 1e-5f);
  start(1, 0);
  scored(true);
  EXPECT_NEAR(s().data()._fFillBarReduceTime, 0.6f, 1e-5f);
}

TEST_F(Modes, BallFourForgivesTheFirstMissOfAStreakOnce) {
  start(1, 4);
  scored(true);
  scored(true);
  miss();
  EXPECT_EQ(s().data()._iComboRef, 2);
  EXPECT_EQ(s().mode().miComboFailcount, 1);
  scored(true);
  EXPECT_FLOAT_EQ(score(), 100 + 200 + 300);
  s().run(3.0);
  miss();
  EXPECT_EQ(s().data()._iComboRef, 0);
  EXPECT_EQ(s().mode().miComboFailcount, 1);
  // Any other ball: every miss breaks the streak.
  start(1, 0);
  scored(true);
  miss();
  EXPECT_EQ(s().data()._iComboRef, 0);
}

TEST_F(Modes, TheCountUpTakesFiveStepsAndEndsOnTheScore) {
  start(1);
  s().data()._iScoreForEachGoal = 33;  // not a multiple of five: the last step takes the rest
  goal(true);
  s().mode()._bIsScoreAdded = true;
  s().mode().UpdateScore();
  std::vector<float> seen;
  float last = score();
  for (int i = 0; i < 60; ++i) {
    s().frame();
    if (score() != last) seen.push_back(last = score());
  }
  EXPECT_EQ(seen, (std::vector<float>{6, 12, 18, 24, 33}));
  EXPECT_EQ(s().screen.pulseCount(eCounterPulse::Score), 5);
  // A second goal is counted up the same way.
  goal(true);
  s().mode()._bIsScoreAdded = true;
  s().mode().UpdateScore();
  s().run(1.0);
  EXPECT_FLOAT_EQ(score(), 33 + 66);
}

TEST_F(Modes, TheGoalsCoinsAndStreakReachTheGameplayScreenWhenThePopupCloses) {
  start(1);
  goal(true);
  EXPECT_EQ(s().data()._CurrentCombos(), 0);
  EXPECT_FALSE(s().mode()._bIsScoreAdded);
  popup();
  EXPECT_EQ(s().data()._CurrentCombos(), 1);
  EXPECT_EQ(s().screen.coinsText, "5");
  EXPECT_EQ(s().screen.pulseCount(eCounterPulse::Coins), 1);
  EXPECT_EQ(s().screen.pulseCount(eCounterPulse::Combos), 1);
}

TEST_F(Modes, ResetCountersAndTimeAndBallsHelpers) {
  start(1);
  s().data()._WastageText(3);
  s().data()._GoalsMadeText(4);
  s().data()._TotalCombosText(2);
  s().data()._BallsFiredText(7);
  s().mode().ResetComboWastageFiredBallsInfo();
  EXPECT_EQ(s().data()._WastageText() + s().data()._GoalsMadeText() + s().data()._TotalCombosText() +
                s().data()._BallsFiredText(),
            0);
  s().mode().AddBalls(2);
  EXPECT_EQ(s().data()._BallsRemaining(), 7);
  EXPECT_EQ(s().data()._iTotalBalls, 7);
  const float t = s().mode()._fRefTime;
  s().mode().AddTime(10);  // Arcade: no clock
  EXPECT_EQ(s().mode()._fRefTime, t);
  BBGameManager::_siGameState = 2;
  s().mode().AddTime(10);
  EXPECT_EQ(s().mode()._fRefTime, t + 10);
}

TEST_F(Modes, TapToPlayStartsTheChosenModeOnce) {
  stage = std::make_unique<Stage>();
  s().frame();  // the menu
  BBGameManager::_siGameState = 2;
  s().mode().LoadLevelOnTapToPlay();
  s().mode().LoadLevelOnTapToPlay();  // the walk-in's end after a tap
  EXPECT_EQ(s().levels.loadLevels, 1);
  EXPECT_EQ(s().hub.loads("Gameplay"), 1);
  EXPECT_EQ(s().gm()._eGameTypes, eGameTypes::TimeAttack);
  EXPECT_EQ(s().sound.count("ButtonClick"), 1);
  ASSERT_FALSE(s().hub.calls.empty());
  EXPECT_EQ(s().hub.calls[1].what, "remove");
  EXPECT_EQ(s().hub.calls[1].name, "TapToPlay");
}

TEST_F(Modes, QuickShotBarFillsThenDrainsOverTheWindowAndHoldsWhilePaused) {
  start(1);
  engine::Image* bar = s().screen.bar;
  s().mode().SetQuickShotBarValue(bar, 1);
  s().mode().FillBarAccleration(bar, 1, 10);
  s().frame();
  EXPECT_FLOAT_EQ(bar->fillAmount(), 1.0f);
  s().run(0.3);
  const float mid = bar->fillAmount();
  EXPECT_NEAR(mid, 0.5f, 0.04f);
  s().mode().IsInPause = true;
  s().run(0.5);
  EXPECT_FLOAT_EQ(bar->fillAmount(), mid);
  s().mode().IsInPause = false;
  s().screen.quickBar.clear();
  s().run(0.35);
  EXPECT_EQ(bar->fillAmount(), 0.0f);
  EXPECT_EQ(s().screen.quickBar, std::vector<bool>{false});
  // A window of 3 s drains in 3 s.
  s().data()._fFillBarReduceTime = 3;
  s().mode().SetQuickShotBarValue(bar, 1);
  s().mode().FillBarAccleration(bar, 1, 10);
  s().run(1.6);
  EXPECT_NEAR(bar->fillAmount(), 0.5f, 0.03f);
  s().run(1.5);
  EXPECT_EQ(bar->fillAmount(), 0.0f);
  // A miss empties the bar and hides it at once.
  s().mode().SetQuickShotBarValue(bar, 1);
  s().mode().FillBarAccleration(bar, 1, 10);
  s().run(0.2);
  miss();
  EXPECT_EQ(bar->fillAmount(), 0.0f);
  EXPECT_EQ(s().screen.quickBar.back(), false);
  s().run(0.1);
  EXPECT_EQ(s().world.findObjectsOfType<QuickShotFill>().size(), 0u);
}

TEST_F(Modes, CombosAboveTheThresholdsAndLongQuickShotRunsReachTheAchievementCounters) {
  start(1);
  for (int i = 0; i < 12; ++i) scoredSlow(true);
  // miRefCombo runs 3, 6, 9, 12, 15: the first value above 10 is stored, and then the
  // counter is at its target and keeps it.
  EXPECT_EQ(s().mode().miRefCombo, 15);
  EXPECT_EQ(s().world.prefs().getInt(PrefKeys::Combos10Task), 12);
  EXPECT_EQ(s().world.prefs().getInt(PrefKeys::Contineous15QuickShot), 0);
  for (int i = 0; i < 15; ++i) {
    s().screen.bar->setFillAmount(1);
    scored(true);
  }
  EXPECT_EQ(s().world.prefs().getInt(PrefKeys::Contineous15QuickShot), 15);
}

}  // namespace
