// Game over: the game's coins credited at once, the best score stored and submitted, the bonus
// bar's tiers and the coin flight that pays them, share, leaderboard and the ways out.
#include "screens_fixture.h"

#include "screens/gameover_script.h"

#include "gameplay/pref_keys.h"

namespace screenstest {
namespace {

class GameoverTest : public ScreensWorld {
 protected:
  // Stages the end of a game before opening the screen, since the coins are expected to be
  // credited as soon as it is open. Mode 1 is arcade and 2 is time attack; the hooks hold the mode
  // both as a number and as a flag, and this keeps the two in agreement.
  GameoverScript* openGameover(int mode, float score, int earned) {
    hooks.siGameState = mode;
    hooks.timeAttack = mode == 2;
    data->_CurrentScore(score);
    data->_iAwardedCoins = earned;
    return open<GameoverScript>(hooks.main, "Gameover");
  }
  // A negative count means the bar did not finish within 400 frames. ASSERT_GE returns only from
  // this helper, so the caller's later checks still run after a failure.
  void waitForBar(GameoverScript* g) { ASSERT_GE(framesUntil([&] { return g->BarFinished(); }, 400), 0); }
};

// One finished game and what the bonus bar should make of it. paid and effects are separate
// because a game that earned no coins can still reach a tier: 1200 points with 0 earned shows the
// effects but starts no flight.
struct TierCase {
  int mode;
  float score;
  int earned;
  int tier;         // 0 none, 1..4
  int tierCoins;    // coins of the tier
  bool paid;        // a flight pays the tier
  bool effects;     // the bar effects show
  bool sats;        // SatsANim shows
};

TEST_F(GameoverTest, TheBarReachesTheTierOfTheScoreAndOnlyAGameWithCoinsIsPaid) {
  // The scores sit on both sides of some tier limits: 999 reaches none and 1200 the first, 3999 is
  // still the first while 4000 is the second. 7000 and 15000 reach the third and fourth.
  const TierCase cases[] = {
      {1, 0, 3, 0, 0, false, false, false},        {1, 999, 5, 0, 0, false, false, false},
      {1, 1200, 0, 1, 20, false, true, true},      {2, 4000, 35, 2, 40, true, true, true},
      {1, 3999, 7, 1, 20, true, true, true},       {1, 7000, 12, 3, 80, true, true, true},
      {2, 15000, 20, 4, 200, true, true, true},
  };
  for (const TierCase& c : cases) {
    SCOPED_TRACE(fmt::format("score {} earned {}", c.score, c.earned));
    // Both are reset for each case: the total restarts at 500 so the credit can be computed, and
    // an old flight would spoil the count below.
    data->_TotalCoins(500);
    hooks.flights.clear();
    GameoverScript* g = openGameover(c.mode, c.score, c.earned);
    EXPECT_EQ(data->_TotalCoins(), 500 + c.earned);  // credited at once, before the bar
    EXPECT_EQ(g->_TeCoinsGained->text(), " " + std::to_string(c.earned));
    waitForBar(g);
    // The bar is full at 12000 points: 4000 stops at 0.3333, while 15000 would give 1.25 and is
    // capped at 1.
    EXPECT_NEAR(g->_BonusScoreSlider->value(), std::min(c.score / 12000.0f, 1.0f), 1e-5);
    EXPECT_EQ(g->TierCoins(), c.tierCoins);
    AnimationWithCurves_UI* badges[] = {g->_AwUI20Coins.get(), g->_AwUI40Coins.get(), g->_AwUI80Coins.get(),
                                        g->_AwUI200Coins.get()};
    Text* amounts[] = {g->_TeScoreBonus2.get(), g->_TeScoreBonus3.get(), g->_TeScoreBonus4.get(), g->_TeScoreBonus5.get()};
    // Tiers count from 1 and the arrays from 0, hence t - 1. For tier 0 no t matches, so no badge
    // may animate and no amount may have the tier colour.
    for (int t = 1; t <= 4; ++t) {
      EXPECT_EQ(badges[t - 1]->IsAnimating(), t == c.tier) << "tier " << t;
      EXPECT_EQ(amounts[t - 1]->color == GameoverScript::kTierColor, t == c.tier) << "tier " << t;
    }
    EXPECT_EQ(g->_GoBarParticle->activeSelf(), c.effects);
    // The layer changes together with the visibility: 5 while the effects show, 8 otherwise.
    EXPECT_EQ(g->_GoBarParticle->layer, c.effects ? 5 : 8);
    EXPECT_EQ(g->SatsANim->activeSelf(), c.sats);
    ASSERT_EQ(hooks.flights.size(), c.paid ? 1u : 0u);
    if (c.paid) {
      const Flight& f = hooks.flights[0];
      // The flight starts from a total that already includes the earned coins and adds only the
      // tier. For 4000 points with 35 earned it runs from 535 to 575.
      EXPECT_EQ(f.current, 500 + c.earned);
      EXPECT_EQ(f.total, 500 + c.earned + c.tierCoins);
      EXPECT_EQ(f.steps, 2);
      EXPECT_EQ(f.speed, 12);
      EXPECT_EQ(f.from, g->_TeMoveScoreBonus1->gameObject().getComponent<RectTransform>());
      EXPECT_EQ(f.to, g->_TeCoins->gameObject().getComponent<RectTransform>());
      EXPECT_EQ(f.animation, g->_TeCoins->gameObject().getComponent<AnimationWithCurves_UI>());
      EXPECT_EQ(g->_TeMoveScoreBonus1->text(), amounts[c.tier - 1]->text());
    }
    hooks.main->RemoveGUIItemManager("Gameover");
    frames(1);
  }
}

TEST_F(GameoverTest, TimeAttack4000FillsToAThirdInAbout083Seconds) {
  GameoverScript* g = openGameover(2, 4000, 35);
  // This local hides the fixture's frames() for the rest of the test. 4000 of 12000 points at 0.4
  // per second takes about 0.83 s, or 50 frames; the tolerance of 0.1 s is 6 frames, which leaves
  // room for the short delay at the start.
  const int frames = framesUntil([&] { return g->BarFinished(); }, 400);
  // 0.3333 at 0.4 per second, one step a frame (the bar starts 0.05 s after the entry).
  EXPECT_NEAR(frames / 60.0, 0.3333 / 0.4, 0.1);
  EXPECT_EQ(g->_TeGamoOverTitle->text(), " Time Up ");
}

TEST_F(GameoverTest, TheBestScoreIsStoredAndSubmittedPerMode) {
  struct Case {
    int mode;
    int bestBefore;
    float score;
    int bestAfter;
    std::string headline, sent, title;
  };
  // The second case scores 4000 against a stored 5000: the best stays, no headline shows, and 5000
  // is submitted. What is sent is the best score, not the one just made.
  const Case cases[] = {
      {1, 0, 1200, 1200, "New High Score", "Send_Score 1_1200", " Out Of Balls ! "},
      {1, 5000, 4000, 5000, "", "Send_Score 1_5000", " Out Of Balls ! "},
      {2, 300, 4000, 4000, "New High Score", "Send_Score 2_4000", " Time Up "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    world->prefs().setInt(c.mode == 1 ? PrefKeys::BestScoreArcade : PrefKeys::BestScoreTimeAttack, c.bestBefore);
    // Drops requests queued earlier, so that sent holds only what opening the screen produced.
    takeRequests();
    GameoverScript* g = openGameover(c.mode, c.score, 0);
    std::vector<std::string> sent = takeRequests();
    EXPECT_TRUE(has(sent, c.sent));
    EXPECT_TRUE(has(sent, "RateApplication "));
    EXPECT_TRUE(has(sent, "GoogleAnalyticsScreen GameOverScreen"));
    EXPECT_EQ(c.mode == 1 ? data->_BestScoreArcade() : data->_BestScoreTimeAttack(), c.bestAfter);
    EXPECT_EQ(g->_HighScoreText->text(), c.headline);
    EXPECT_EQ(g->_TeBestScore->text(), std::to_string(c.bestAfter));
    EXPECT_EQ(g->_TeGamoOverTitle->text(), c.title);
    // Compared with the best after the game: 1200 against 1200 shows the particle, 4000 against
    // 5000 does not.
    EXPECT_EQ(g->_GoHighScoreParticle->activeSelf(), c.score >= c.bestAfter);
    // These keys receive the score just made, even when it is no record: the second case stores
    // 4000 while the best remains 5000.
    EXPECT_EQ(world->prefs().getInt(c.mode == 1 ? PrefKeys::Score5000Arcade : PrefKeys::Score5000TimeMode),
              static_cast<int>(c.score));
    EXPECT_EQ(hooks.gameState, ScreenHooks::kGameOver);
    // Looks at the last entry because registrations from earlier cases are not cleared in this
    // test.
    EXPECT_EQ(hooks.registered[eHubTextList::CurrentScore].back(), g->_TeScore.get());
    EXPECT_EQ(hooks.registered[eHubTextList::Coins].back(), g->_TeCoins.get());
    hooks.main->RemoveGUIItemManager("Gameover");
    frames(1);
  }
  // One call per opening; the calls are not cleared between the three cases.
  EXPECT_EQ(hooks.count("CountDownSelectionUses"), 3);
}

TEST_F(GameoverTest, ShareSendsTheStoredBestOfTheModeJustPlayed) {
  // The two modes get different bests, so 3000 in the share request shows that arcade was chosen.
  // The 1200 points played below are too few to replace it.
  world->prefs().setInt(PrefKeys::BestScoreArcade, 3000);
  world->prefs().setInt(PrefKeys::BestScoreTimeAttack, 8000);
  openGameover(1, 1200, 0);
  takeRequests();
  click("Share");
  click("LeaderBoard");
  std::vector<std::string> sent = takeRequests();
  EXPECT_TRUE(has(sent, "ShareScore 3000"));
  EXPECT_TRUE(has(sent, "Show_Score "));
  EXPECT_FALSE(Bridge()->HasPendingCallBack());
}

TEST_F(GameoverTest, TrophyButtonOpensOneBoard) {
  trophyButtonShowsOneBoard([this] { openGameover(1, 1200, 0); });
}

TEST_F(GameoverTest, DetailsOpenAndClose) {
  GameoverScript* g = openGameover(1, 100, 0);
  EXPECT_FALSE(g->_GoGameDetails->activeSelf());
  click("Info");
  EXPECT_TRUE(g->_GoGameDetails->activeSelf());
  click("Details_Button");
  EXPECT_FALSE(g->_GoGameDetails->activeSelf());
}

TEST_F(GameoverTest, RetryMenuAndBackLeaveThroughTheLoadingScreen) {
  struct Case {
    std::string how, event;
  };
  for (const Case& c : {Case{"Retry", "OnGameRestartEvent"}, Case{"MainMenu", "OnGoToMainMenuEvent"},
                        Case{"back", "OnGoToMainMenuEvent"}}) {
    SCOPED_TRACE(c.how);
    hooks.calls.clear();
    GameoverScript* g = openGameover(1, 500, 0);
    takeRequests();
    if (c.how == "back") {
      // Pressed twice, like the second tap in the other branch; the event must still be counted
      // once.
      back();
      back();
    } else {
      click(c.how);
      // A second tap while the screen fades changes nothing.
      std::string error;
      // Calls clickByName directly and ignores its result, since the button may already refuse the
      // tap. Only the unchanged event count matters.
      clickByName(*world, c.how, error);
      frames(1);
    }
    EXPECT_FALSE(g->_AWCRetry->IsAnimating());
    EXPECT_EQ(hooks.count(c.event), 1);
    EXPECT_EQ(has(takeRequests(), "GoogleAnalyticsEvent GamePlay_OnGameStart_GameOverRetry"), c.how == "Retry");
    EXPECT_GE(framesUntil([&] { return loaded(hooks.main, "LoadingCanvas"); }, 30), 0);
    EXPECT_FALSE(loaded(hooks.main, "Gameover"));
    hooks.main->RemoveGUIItemManager("LoadingCanvas");
    frames(1);
  }
}

TEST_F(GameoverTest, CustomBuildsHideShareAndLeaderboard) {
  // The build value is set before opening, so the screen already has it when it decides which
  // buttons to show.
  Bridge()->SetExternalPreferences("2");
  GameoverScript* g = openGameover(1, 500, 0);
  EXPECT_FALSE(g->_ShareButton->activeSelf());
  EXPECT_FALSE(g->_BtnLeaderBoard->activeSelf());
  EXPECT_FALSE(clickable("Share"));
}

}  // namespace
}  // namespace screenstest
