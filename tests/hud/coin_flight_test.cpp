// GUIHandler's coin flight and count-up: the store gets the whole grant at once, before any
// animation; the flying text reaches its counter, the shown coins rise in the given steps 0.1 s
// apart with a coin sound each, busy requests wait their turn, and coins granted by a screen
// that closed before its flight are still counted up.
#include "hud_fixture.h"

#include "gui/curve_animations.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using hudtest::HudWorld;
using hudtest::PlayedClips;

class CoinFlightTest : public HudWorld {
 protected:
  // Changes of the shown coins with the game time they happened at, noted after each frame.
  struct Credit {
    int amount;
    double t;
  };
  void SetUp() override {
    HudWorld::SetUp();
    data->_TotalCoins(500);
    flying = AddText("FlyingCoins", {0, -400});
    counter = AddText("CoinCounter", {0, 400});
    pulse = counter->gameObject().addComponent<AnimationWithCurves_UI>();
    pulse->_SelfStart = false;
    pulse->_ModifyProperty = eProperty_UI::Scale;
    engine::Curve c({{0, 0, 0, 0}, {0.25f, 0.2f, 0, 0}, {0.5f, 0, 0, 0}});
    pulse->_Xcurve = pulse->_Ycurve = pulse->_Zcurve = c;
    Step();
    lastCoins = hub->ShownCoins();
  }
  engine::RectTransform* Rect(engine::Text* t) { return t->gameObject().getComponent<engine::RectTransform>(); }
  // Steps one frame and records a change of the shown coins.
  void Frame() {
    Step();
    int now = hub->ShownCoins();
    if (now != lastCoins) credits.push_back({now - lastCoins, Now()});
    lastCoins = now;
  }
  // Steps until the hub is idle (at most `limit` frames); returns the frames stepped.
  int RunUntilIdle(int limit = 600) {
    for (int i = 1; i <= limit; ++i) {
      Frame();
      if (!hub->IsBusy() && !hub->_isReachedTarget) return i;
    }
    return -1;
  }
  std::vector<int> Amounts() const {
    std::vector<int> out;
    for (const Credit& c : credits) out.push_back(c.amount);
    return out;
  }

  engine::Text* flying = nullptr;
  engine::Text* counter = nullptr;
  AnimationWithCurves_UI* pulse = nullptr;
  int lastCoins = 0;
  std::vector<Credit> credits;
};

TEST_F(CoinFlightTest, TextFliesToTheCounterThenCoinsCountUpInSteps) {
  const double t0 = Now();
  hub->TextMoveing(Rect(flying), Rect(counter), 12, 520, 500, pulse, 3);
  EXPECT_TRUE(hub->_isReachedTarget);
  EXPECT_TRUE(hub->IsBusy());
  std::optional<double> arrived;
  bool pulsedInFlight = false;
  float startDistance = glm::length(Rect(counter)->position() - Rect(flying)->position());
  float lastDistance = startDistance;
  bool closing = true;
  for (int i = 0; i < 600 && (hub->IsBusy() || hub->_isReachedTarget); ++i) {
    Frame();
    if (hub->_isReachedTarget) {
      pulsedInFlight = pulsedInFlight || pulse->IsAnimating();
      float d = glm::length(Rect(counter)->position() - Rect(flying)->position());
      closing = closing && d < lastDistance;
      lastDistance = d;
    } else if (!arrived) {
      arrived = Now() - t0;
    }
  }
  ASSERT_TRUE(arrived);
  EXPECT_TRUE(closing);
  EXPECT_TRUE(pulsedInFlight);
  EXPECT_FALSE(pulse->IsAnimating());
  EXPECT_FALSE(flying->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(hub->FlightSpeed(), 0.0f);
  // 12 world units a second over a screen ten units high: 800 px take about 0.52 s.
  EXPECT_NEAR(*arrived, 800.0 / (12 * 128.0), 0.05);

  ASSERT_EQ(Amounts(), (std::vector<int>{6, 6, 8}));
  EXPECT_NEAR(credits[0].t - t0 - *arrived, 0.02, 1e-6);  // the frame after arrival
  EXPECT_NEAR(credits[1].t - credits[0].t, 0.1, 0.011);
  EXPECT_NEAR(credits[2].t - credits[0].t, 0.2, 0.011);
  EXPECT_EQ(data->_TotalCoins(), 520);
  EXPECT_EQ(PlayedClips(), (std::vector<std::string>{"CoinsAdd", "CoinsAdd", "CoinsAdd"}));
}

TEST_F(CoinFlightTest, TheStoreHoldsTheWholeGrantBeforeAnyAnimationAndTheCountersCatchUp) {
  engine::Text* shown = AddText("ShownCoins", {200, 400});
  hub->AddTextToList(shown);
  ASSERT_EQ(shown->text(), " 500");
  hub->TextMoveing(Rect(flying), Rect(counter), 12, 520, 500, pulse, 3);
  // Credited in the same call: a kill or a reload from now on loses nothing.
  EXPECT_EQ(data->_TotalCoins(), 520);
  EXPECT_EQ(prefs().getInt("Coins"), 520);
  EXPECT_EQ(hub->CoinsNotShown(), 20);
  EXPECT_EQ(shown->text(), " 500");
  std::vector<std::string> texts{shown->text()};
  ASSERT_GT(RunUntilIdle(), 0);
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(data->_TotalCoins(), 520);
  EXPECT_EQ(hub->CoinsNotShown(), 0);
  EXPECT_EQ(shown->text(), " 520");
  EXPECT_EQ(Amounts(), (std::vector<int>{6, 6, 8}));
}

TEST_F(CoinFlightTest, ANewHubAfterAReloadShowsEveryCreditedCoin) {
  hub->TextMoveing(Rect(flying), Rect(counter), 2, 600, 500, pulse, 3);
  Frame();
  ASSERT_EQ(data->_TotalCoins(), 600);
  world().destroy(&hub->gameObject());  // the scene reloads mid-flight
  Step();
  engine::GameObject* hubObj = world().createObject("GUIHandler2");
  GUIHandler* fresh = hubObj->addComponent<GUIHandler>();
  Step();
  engine::Text* shown = AddText("ShownCoins", {200, 400});
  fresh->AddTextToList(shown);
  EXPECT_EQ(shown->text(), " 600");
  EXPECT_EQ(data->_TotalCoins(), 600);
}

TEST_F(CoinFlightTest, TheBusyMarkFallsATenthOfASecondAfterTheLastCredit) {
  const double t0 = Now();
  hub->TextMoveing(Rect(flying), Rect(counter), 12, 520, 500, nullptr, 3);
  double lastCredit = 0, idleAt = 0;
  for (int i = 0; i < 300 && hub->IsBusy(); ++i) {
    Frame();
    if (!credits.empty()) lastCredit = credits.back().t;
    idleAt = Now();
  }
  ASSERT_EQ(credits.size(), 3u);
  EXPECT_NEAR(idleAt - lastCredit, 0.1, 0.011);
  // Without a counter animation the flight ends at its first step: the first credit a frame later.
  EXPECT_NEAR(credits[0].t - t0, 0.04, 1e-6);
}

TEST_F(CoinFlightTest, StepsSplitTheGrantAndTheLastStepTakesTheRemainder) {
  struct Case {
    int grant, steps;
    std::vector<int> expected;
  };
  const Case cases[] = {{20, 3, {6, 6, 8}}, {100, 2, {50, 50}}, {1, 2, {1}}, {0, 2, {}}, {-5, 2, {}}, {7, 0, {7}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.grant) + " in " + std::to_string(c.steps));
    credits.clear();
    engine::audio::clearPlayLog();
    flying->gameObject().setActive(true);
    int before = data->_TotalCoins();
    hub->TextMoveing(Rect(flying), Rect(counter), 12, before + c.grant, before, nullptr, c.steps);
    ASSERT_GT(RunUntilIdle(), 0);
    EXPECT_EQ(Amounts(), c.expected);  // "1 in 2" credits 0 (no change) then 1
    EXPECT_EQ(data->_TotalCoins(), before + std::max(c.grant, 0));
  }
}

TEST_F(CoinFlightTest, TwoGrantsInOneFrameRunOneAfterTheOtherAndBothArePaid) {
  engine::Text* second = AddText("SecondFlying", {100, -400});
  hub->TextMoveing(Rect(flying), Rect(counter), 12, 520, 500, nullptr, 3);
  hub->TextMoveing(Rect(second), Rect(counter), 12, 530, 500, nullptr, 2);
  double firstIdle = -1;
  for (int i = 0; i < 600; ++i) {
    bool wasBusy = hub->IsBusy();
    Frame();
    if (firstIdle < 0 && credits.size() == 3 && !hub->IsBusy() && wasBusy) firstIdle = Now();
    if (credits.size() == 5 && !hub->IsBusy() && !hub->_isReachedTarget) break;
  }
  EXPECT_EQ(Amounts(), (std::vector<int>{6, 6, 8, 15, 15}));
  EXPECT_EQ(data->_TotalCoins(), 550);
  // The second flight started only once the first count-up had ended.
  ASSERT_EQ(credits.size(), 5u);
  EXPECT_GT(credits[3].t, credits[2].t + 0.1);
  EXPECT_FALSE(second->gameObject().activeSelf());
}

TEST_F(CoinFlightTest, ClosingTheGrantingScreenBeforeItsFlightStillCreditsTheCoinsSilently) {
  engine::Text* late = AddText("DailyRewardCoins", {0, -300});
  hub->TextMoveing(Rect(flying), Rect(counter), 12, 520, 500, nullptr, 2);
  hub->TextMoveing(Rect(late), Rect(counter), 12, 520, 500, nullptr, 2);  // waits for the hub
  Frame();
  world().destroy(&late->gameObject());  // the daily-reward pop-up closes
  ASSERT_GT(RunUntilIdle(), 0);
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_EQ(Amounts(), (std::vector<int>{10, 10, 10, 10}));
  EXPECT_EQ(data->_TotalCoins(), 540);
  // Only the flight whose text still existed sounded.
  EXPECT_EQ(PlayedClips(), (std::vector<std::string>{"CoinsAdd", "CoinsAdd"}));
}

TEST_F(CoinFlightTest, AFlightWhoseScreenClosesMidwayEndsAndStillCounts) {
  hub->TextMoveing(Rect(flying), Rect(counter), 2, 530, 500, pulse, 3);
  for (int i = 0; i < 5; ++i) Frame();
  ASSERT_TRUE(hub->_isReachedTarget);
  world().destroy(&flying->gameObject());
  ASSERT_GT(RunUntilIdle(), 0);
  EXPECT_EQ(Amounts(), (std::vector<int>{10, 10, 10}));
  EXPECT_TRUE(PlayedClips().empty());
}

TEST_F(CoinFlightTest, TheCounterAnimationIsResetToTheFlyingTextsScaleASecondAfterArrival) {
  Rect(flying)->setLocalScale({1, 1, 1});
  hub->TextMoveing(Rect(flying), Rect(counter), 40, 510, 500, pulse, 1);
  while (hub->_isReachedTarget) Frame();
  Rect(counter)->setLocalScale({1.3f, 1.3f, 1.3f});  // where a pulse might have left it
  StepSeconds(0.9);
  EXPECT_FLOAT_EQ(Rect(counter)->localScale().x, 1.3f);
  StepSeconds(0.2);
  EXPECT_FLOAT_EQ(Rect(counter)->localScale().x, 1.0f);
}

}  // namespace
