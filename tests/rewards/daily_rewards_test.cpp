// The daily-reward streak: day 1 offered at the first start, the next day after a day, a missed
// day restarting the ladder at day 1, collects refused when already collected, and stored
// values it cannot use read as a fresh streak with a log line.
#include "rewards_fixture.h"

#include "rewards/daily/daily_rewards_g.h"

#include "engine/core/object.h"

#include <functional>
#include <string>

namespace {

using rewardstest::Logged;
using rewardstest::RewardsWorld;

constexpr int kDay = 86400;

class DailyStreakTest : public RewardsWorld {
 protected:
  void Build() {
    daily = world().createObject("DailyRewards_G")->addComponent<DailyRewards_G>();
    daily->mISecValue = kDay;
    daily->mLSeconds = kDay;
    Step();  // start, then the first frame's day test
    Step();  // the day test of the next frame clears the new-day mark
  }
  void ComeBackAfter(double seconds) {
    world().applicationQuit();
    Launch(seconds);
    Build();
  }
  // Both helpers read the store, not the component, so the tests check what a later launch would
  // find.
  int Collected() { return prefs().getInt(PrefKeys::Dayscompleted); }
  bool Today() { return prefs().getInt(PrefKeys::DailyBonusActivate) == 1; }

  DailyRewards_G* daily = nullptr;
};

TEST_F(DailyStreakTest, FirstStartOffersDayOne) {
  Build();
  EXPECT_EQ(daily->_iDaysGone, 0);
  EXPECT_TRUE(daily->CanCollect());
  EXPECT_EQ(prefs().getInt(PrefKeys::SetstoredTime), 1);
  EXPECT_TRUE(engine::DeviceClock::parseTicks(prefs().getString(PrefKeys::TimeStored)).has_value());
}

TEST_F(DailyStreakTest, ACollectIsAcceptedOnceADay) {
  Build();
  EXPECT_TRUE(daily->CollectGift(50));
  EXPECT_EQ(Collected(), 1);
  EXPECT_TRUE(Today());
  EXPECT_FALSE(daily->CollectGift(50));  // the same day again
  EXPECT_EQ(Collected(), 1);
  // The new component has no memory of the collect, so the refusal must come from the stored
  // values.
  ComeBackAfter(3600);  // reopened later that day
  EXPECT_FALSE(daily->CollectGift(50));
  EXPECT_EQ(Collected(), 1);
}

TEST_F(DailyStreakTest, DayOneThenDayTwoAfterADayWhileTheGameRuns) {
  Build();
  ASSERT_TRUE(daily->CollectGift(50));
  StepSeconds(0.5);
  world().clock().advance(kDay);
  Step();
  EXPECT_EQ(daily->_iDaysGone, 1);
  EXPECT_FALSE(Today());
  // The streak has moved on and the daily mark is lowered, yet a collect is refused until the next
  // frame clears the new-day mark. A caller must allow for that one frame.
  EXPECT_FALSE(daily->CollectGift(75));  // the frame the new day began
  Step();
  EXPECT_TRUE(daily->CollectGift(75));
  EXPECT_EQ(Collected(), 2);
}

TEST_F(DailyStreakTest, ACollectedDayTellsTheTimeLeftUntilTheNextReward) {
  Build();
  EXPECT_FALSE(daily->CollectedToday());
  ASSERT_TRUE(daily->CollectGift(50));
  EXPECT_TRUE(daily->CollectedToday());
  EXPECT_NEAR(daily->SecondsToNextDay(), kDay, 1.0);
  struct Case {
    double away;  // seconds since the last look
    double left;  // until the next reward day
  };
  // The gaps add up from the collect: 2 h leaves 22 h, then 22 h leaves 2 h, then three hours back
  // makes 19 h and leaves 5 h. A clock set back within the day lengthens the wait but does not
  // offer the reward again or break the streak.
  for (const Case& c : {Case{2 * 3600, kDay - 2 * 3600}, Case{20 * 3600, kDay - 22 * 3600}, Case{-3 * 3600, kDay - 19 * 3600}}) {
    SCOPED_TRACE(c.away);
    ComeBackAfter(c.away);
    EXPECT_TRUE(daily->CollectedToday());
    EXPECT_NEAR(daily->SecondsToNextDay(), c.left, 2.0);
  }
  // The next day began an hour ago: day 2 is offered, and its own day has 23 hours to run.
  ComeBackAfter(6 * 3600);
  EXPECT_FALSE(daily->CollectedToday());
  EXPECT_EQ(daily->_iDaysGone, 1);
  EXPECT_NEAR(daily->SecondsToNextDay(), kDay - 3600, 2.0);
}

TEST_F(DailyStreakTest, DayTwoIsOfferedAfterADayAway) {
  Build();
  ASSERT_TRUE(daily->CollectGift(50));
  ComeBackAfter(kDay + 60);
  EXPECT_EQ(daily->_iDaysGone, 1);
  EXPECT_TRUE(daily->CanCollect());
  EXPECT_TRUE(daily->CollectGift(75));
  EXPECT_EQ(Collected(), 2);
}

TEST_F(DailyStreakTest, AMissedDayRestartsTheLadderAtDayOne) {
  Build();
  ASSERT_TRUE(daily->CollectGift(50));
  // Two and a half days after the start the streak is in its third day with only day one
  // collected, so both the day and the stored count fall back to 0.
  ComeBackAfter(2.5 * kDay);  // day 2 passed without a collect
  EXPECT_EQ(daily->_iDaysGone, 0);
  EXPECT_EQ(Collected(), 0);
  EXPECT_TRUE(daily->CanCollect());
}

TEST_F(DailyStreakTest, AClockSetBackBeforeTheStreakStartRestartsIt) {
  Build();
  ASSERT_TRUE(daily->CollectGift(50));
  // The clock now reads two days before the stored start. The streak begins anew and day one can
  // be collected at once, with no wait for the clock to catch up.
  ComeBackAfter(-2 * kDay);
  EXPECT_EQ(daily->_iDaysGone, 0);
  EXPECT_EQ(Collected(), 0);
  EXPECT_TRUE(daily->CanCollect());
}

TEST_F(DailyStreakTest, FiveDaysInARowThenTheLadderStartsAgain) {
  Build();
  // The day index runs from 0 to 4, one collect on each. After the fifth collect and one more day
  // it wraps to 0 instead of reaching 5.
  for (int day = 0; day < 5; ++day) {
    SCOPED_TRACE(day);
    EXPECT_EQ(daily->_iDaysGone, day);
    ASSERT_TRUE(daily->CollectGift(10));
    ComeBackAfter(kDay);
  }
  EXPECT_EQ(daily->_iDaysGone, 0);
  EXPECT_TRUE(daily->CanCollect());
}

TEST_F(DailyStreakTest, StoredValuesItCannotUseStartAFreshStreakWithALogLine) {
  struct Case {
    const char* what;
    std::function<void(engine::Prefs&, int64_t now)> store;
    const char* logged;
  };
  // Apart from the two TimeStored cases, each stores a valid start time so that just one value is
  // wrong. The future case adds five days in ticks of 100 ns; the 5LL keeps that product,
  // 4,320,000,000,000, in 64 bits.
  const Case cases[] = {
      {"TimeStored not a number", [](engine::Prefs& p, int64_t) { p.setString(PrefKeys::TimeStored, "yesterday"); },
       "\"TimeStored\" is not a tick count"},
      {"TimeStored in the future",
       [](engine::Prefs& p, int64_t now) { p.setString(PrefKeys::TimeStored, std::to_string(now + 5LL * kDay * 10000000)); },
       "the clock is before the streak start"},
      {"Dayscompleted 99",
       [](engine::Prefs& p, int64_t now) {
         p.setString(PrefKeys::TimeStored, std::to_string(now));
         p.setInt(PrefKeys::Dayscompleted, 99);
       },
       "\"Dayscompleted\" is out of range"},
      {"Dayscompleted negative",
       [](engine::Prefs& p, int64_t now) {
         p.setString(PrefKeys::TimeStored, std::to_string(now));
         p.setInt(PrefKeys::Dayscompleted, -3);
       },
       "\"Dayscompleted\" is out of range"},
      {"Dayscompleted as text",
       [](engine::Prefs& p, int64_t now) {
         p.setString(PrefKeys::TimeStored, std::to_string(now));
         p.setString(PrefKeys::Dayscompleted, "2");
       },
       "\"Dayscompleted\" is not a whole number"},
      {"DailyBonusActivate 7",
       [](engine::Prefs& p, int64_t now) {
         p.setString(PrefKeys::TimeStored, std::to_string(now));
         p.setInt(PrefKeys::DailyBonusActivate, 7);
       },
       "\"DailyBonusActivate\" is neither 0 nor 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prefs().deleteAll();
    // A first start writes this mark itself. Setting it by hand makes the store look like a later
    // launch, whose saved values are there to be read.
    prefs().setInt(PrefKeys::SetstoredTime, 1);
    engine::log::clearRecent();
    c.store(prefs(), TicksNow());
    Build();
    EXPECT_TRUE(Logged(c.logged));
    EXPECT_EQ(daily->_iDaysGone, 0);
    EXPECT_EQ(Collected(), 0);
    EXPECT_TRUE(daily->CanCollect());
    // A collect that succeeds and counts to 1 shows the fresh streak is usable, not merely that
    // the bad value was reported.
    EXPECT_TRUE(daily->CollectGift(50));
    EXPECT_EQ(Collected(), 1);
    // Leaves no second streak component in the world when the next case is built.
    world().destroy(&daily->gameObject());
    Step();
  }
}

}  // namespace
