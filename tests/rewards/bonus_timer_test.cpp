// The hourly bonus countdown: ready at the first start, resumed from the store with the time
// away taken off, bounded by a full wait when the clock goes back, restarted by a claim, and
// started afresh (never negative, never a crash) from stored values it cannot use.
#include "rewards_fixture.h"

#include "rewards/bonus/bonus_timer.h"
#include "rewards/bonus/wait_for_bonus.h"

#include "engine/core/object.h"

#include <string>
#include <vector>

namespace {

using rewardstest::Logged;
using rewardstest::RewardsWorld;

class BonusTimerTest : public RewardsWorld {
 protected:
  // Builds the timer object as the game scene does and runs its first frame.
  void Build() {
    engine::GameObject* o = world().createObject("BonusTimer");
    wait = o->addComponent<WaitForBonus>();
    wait->_WaitForSeconds = 3600;
    timer = o->addComponent<BonusTimer>();
    timer->_isHourlyRewards = true;
    // Both callbacks are attached before the first frame, because a timer that is ready at once
    // completes during that frame.
    wait->_TimerUpdateCallBack.push_back([this](int s) { reports.push_back(s); });
    wait->_WaitCompleteCallBack.push_back([this] { ++completions; });
    Step();
  }
  // Quits the app, stays away, launches again and builds the timer anew.
  void ComeBackAfter(double seconds) {
    // Quitting comes before the relaunch so that the timer's state is in the store. The counters
    // are cleared after it, so they hold only what the new timer reports. The old wait and timer
    // pointers are replaced by Build().
    world().applicationQuit();
    reports.clear();
    completions = 0;
    Launch(seconds);
    Build();
  }
  WaitForBonus* wait = nullptr;
  BonusTimer* timer = nullptr;
  std::vector<int> reports;
  int completions = 0;
};

TEST_F(BonusTimerTest, FirstStartIsReadyAtOnce) {
  Build();
  EXPECT_LE(wait->_RemainingTime, 0);
  // isReadytoGiveGift() is false here although the bonus is ready, and CheckTimeStatus() is true.
  // The two are not interchangeable.
  EXPECT_FALSE(wait->isReadytoGiveGift());
  EXPECT_GE(completions, 1);
  EXPECT_TRUE(timer->CheckTimeStatus());
  EXPECT_EQ(BonusTimeSource::Installed(), timer);
  EXPECT_EQ(prefs().getInt(PrefKeys::TimeRemaining), 0);
  EXPECT_TRUE(prefs().hasKey(PrefKeys::TimeBefore));
}

TEST_F(BonusTimerTest, AClaimCountsDownFromAFullWaitAndReportsEverySecond) {
  Build();
  timer->OnGiftCollected();
  EXPECT_FALSE(timer->CheckTimeStatus());
  reports.clear();
  Step();
  // Reports are whole seconds with the fraction dropped, so the first short frame after a claim
  // takes 3600 to just under it and reports 3599.
  ASSERT_EQ(reports, std::vector<int>{3599});
  EXPECT_EQ(BonusTimer::FormatDuration(reports.front()), "00:59:59");
  StepSeconds(3);
  EXPECT_EQ(reports.back(), 3596);
  EXPECT_EQ(prefs().getInt(PrefKeys::TimeRemaining), 3596);
}

TEST_F(BonusTimerTest, TheLastReportBeforeDeliveryShowsZero) {
  Build();
  timer->OnGiftCollected();
  // Jumping to 1.5 s avoids stepping through an hour. The two seconds that follow run past zero,
  // and the count of one shows that completion does not repeat on the frames after it.
  wait->_RemainingTime = 1.5f;
  wait->_PreviousRemainingTime = 2;
  completions = 0;
  StepSeconds(2);
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(BonusTimer::FormatDuration(reports.back()), "00:00:00");
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(timer->CheckTimeStatus());
}

TEST_F(BonusTimerTest, TimeAwayIsTakenOffAndBoundedByAFullWait) {
  struct Case {
    const char* what;
    double away;
    float lo, hi;  // seconds left after the relaunch
  };
  // The bounds allow five seconds for the frames run around the relaunch. 20 minutes leave 3600 -
  // 1200 = 2400. One second short of 72 hours the wait is simply over, but at exactly 72 hours a
  // full wait starts again.
  const Case cases[] = {
      {"20 minutes away", 20 * 60, 2395, 2400},
      {"the clock set back two hours", -2 * 3600, 3595, 3600},
      {"71:59:59 away", 3 * 86400 - 1, 0, 0},
      {"exactly 72 hours away", 3 * 86400, 3595, 3600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prefs().deleteAll();
    Build();
    timer->OnGiftCollected();
    ComeBackAfter(c.away);
    EXPECT_GE(wait->_RemainingTime, c.lo);
    EXPECT_LE(wait->_RemainingTime, c.hi);
  }
}

TEST_F(BonusTimerTest, SavedOnPauseAndResumedWithTheTimeInTheBackground) {
  Build();
  timer->OnGiftCollected();
  StepSeconds(10);
  world().applicationPause(true);
  EXPECT_NEAR(prefs().getInt(PrefKeys::TimeRemaining), 3590, 1);
  // The clock moves without any frame running, so the 600 seconds can only be taken off on resume:
  // 3590 - 600 = 2990.
  world().clock().advance(600);
  world().applicationPause(false);
  Step();
  EXPECT_NEAR(wait->_RemainingTime, 2990, 2);
}

TEST_F(BonusTimerTest, ASceneReloadSavesAndLeavesNoSourceBehind) {
  Build();
  timer->OnGiftCollected();
  StepSeconds(5);
  // Destroying the object must save the time left and uninstall the timer as time source, since
  // anything still holding the source would point to a dead object. No time passes before the
  // rebuild, so 3600 - 5 = 3595 comes back.
  world().destroy(&timer->gameObject());
  Step();
  EXPECT_EQ(BonusTimeSource::Installed(), nullptr);
  EXPECT_NEAR(prefs().getInt(PrefKeys::TimeRemaining), 3595, 1);
  Build();
  EXPECT_NEAR(wait->_RemainingTime, 3595, 2);
}

TEST_F(BonusTimerTest, StoredValuesItCannotUseStartAfreshWithALogLine) {
  struct Case {
    const char* what;
    std::function<void(engine::Prefs&)> store;
    bool readyAtOnce;
  };
  // Two billion seconds after the Unix epoch falls in 2033.
  const int64_t future = engine::DeviceClock::ticksOf(2e9, 0);
  const Case cases[] = {
      {"TimeBefore not a number", [](engine::Prefs& p) { p.setString(PrefKeys::TimeBefore, "soon"); }, true},
      {"TimeBefore stored as a number", [](engine::Prefs& p) { p.setInt(PrefKeys::TimeBefore, 12); }, true},
      {"TimeBefore negative", [](engine::Prefs& p) { p.setString(PrefKeys::TimeBefore, "-5"); }, true},
      {"TimeBefore in the future",
       [future](engine::Prefs& p) {
         p.setString(PrefKeys::TimeBefore, std::to_string(future));
         p.setInt(PrefKeys::TimeRemaining, 100);
       },
       false},
      {"TimeRemaining far too large",
       [this](engine::Prefs& p) {
         p.setString(PrefKeys::TimeBefore, std::to_string(TicksNow()));
         p.setInt(PrefKeys::TimeRemaining, 999999);
       },
       false},
      {"TimeRemaining negative",
       [this](engine::Prefs& p) {
         p.setString(PrefKeys::TimeBefore, std::to_string(TicksNow()));
         p.setInt(PrefKeys::TimeRemaining, -50);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prefs().deleteAll();
    engine::log::clearRecent();
    c.store(prefs());
    Build();
    EXPECT_GE(wait->_RemainingTime, 0);
    EXPECT_LE(wait->_RemainingTime, 3600);
    EXPECT_EQ(wait->_RemainingTime <= 0, c.readyAtOnce);
    // Starting up replaces an unusable time with a valid one, so the next launch does not meet the
    // same bad value.
    EXPECT_TRUE(engine::DeviceClock::parseTicks(prefs().getString(PrefKeys::TimeBefore)).has_value());
    // Removes this pass's timer before the next is built. A destroyed timer saves its state, which
    // is why each pass empties the store first.
    world().destroy(&timer->gameObject());
    Step();
  }
  prefs().deleteAll();
  prefs().setString(PrefKeys::TimeBefore, "soon");
  engine::log::clearRecent();
  Build();
  EXPECT_TRUE(Logged("\"TimeBefore\" is not a tick count"));
}

TEST(BonusTimerFormat, DurationsReadAsHoursMinutesSecondsWithDays) {
  // 93784 is 86400 + 2 * 3600 + 3 * 60 + 4, hence one day and 02:03:04. The day part appears only
  // from 86400 up, and negative input reads as zero.
  const std::pair<int, const char*> cases[] = {
      {0, "00:00:00"}, {59, "00:00:59"}, {3599, "00:59:59"}, {3600, "01:00:00"}, {86399, "23:59:59"},
      {86400, "1.00:00:00"}, {93784, "1.02:03:04"}, {-3, "00:00:00"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(BonusTimer::FormatDuration(seconds), text) << seconds;
}

TEST(DeviceClockTicks, TicksCountFromYearOneAndParseOnlyDigits) {
  EXPECT_EQ(engine::DeviceClock::ticksOf(0, 0), 621355968000000000);
  // A tick is 100 ns, so 1.5 s plus an offset of 3600 s adds 3601.5 * 10,000,000 ticks to the
  // epoch value.
  EXPECT_EQ(engine::DeviceClock::ticksOf(1.5, 3600), 621355968000000000 + 36015000000);
  EXPECT_EQ(engine::DeviceClock::parseTicks("638000000000000000"), 638000000000000000);
  // The last two are all digits but still refused: the first overflows 64 bits, the second is one
  // tick past the end of year 9999.
  for (const char* bad : {"", "12a", "-1", " 1", "1e9", "99999999999999999999", "3155378976000000000"})
    EXPECT_FALSE(engine::DeviceClock::parseTicks(bad).has_value()) << bad;
}

}  // namespace
