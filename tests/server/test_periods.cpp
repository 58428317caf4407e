// UTC calendar arithmetic behind the resets: versions, period starts and the ISO texts.
#include <gtest/gtest.h>

#include "periods.h"
#include "server_fixture.h"

namespace hv::server::test {
namespace {

// Checks the calendar functions where they are most likely to slip: one millisecond either side of
// a reset, dates before 1970, leap days, and conversions there and back.
TEST(Periods, VersionsStepAtEachBoundaryAndNowhereElse) {
    struct Case {
        ResetPeriod period;
        int64_t boundary;
    };
    // The Monday 1969-12-29 lies before the epoch, so its time is negative and division must round
    // down, not towards zero. 2100 is no leap year, so 1 March follows 28 February.
    const std::vector<Case> cases = {
        {ResetPeriod::Daily, utcMs(2024, 5, 7)},          {ResetPeriod::Daily, utcMs(1970, 1, 1)},
        {ResetPeriod::Weekly, utcMs(2024, 5, 13)},        {ResetPeriod::Weekly, utcMs(1969, 12, 29)},
        {ResetPeriod::Monthly, utcMs(2024, 3, 1)},        {ResetPeriod::Monthly, utcMs(2025, 1, 1)},
        {ResetPeriod::Monthly, utcMs(2100, 3, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(isoUtcZ(c.boundary));
        const int64_t v = periodVersion(c.period, c.boundary);
        EXPECT_EQ(periodVersion(c.period, c.boundary - 1), v - 1);
        EXPECT_EQ(periodStartMs(c.period, v), c.boundary);
        EXPECT_EQ(nextResetMs(c.period, c.boundary - 1), c.boundary);
        EXPECT_GT(nextResetMs(c.period, c.boundary), c.boundary);
    }
    // Every weekly period starts on a Monday, every monthly one on the first.
    for (int64_t v = 2800; v < 2900; ++v) EXPECT_EQ((utcDay(periodStartMs(ResetPeriod::Weekly, v)) + 3) % 7, 0);
    for (int64_t v = 600; v < 700; ++v) EXPECT_EQ(civilFromDays(utcDay(periodStartMs(ResetPeriod::Monthly, v))).day, 1u);
}

TEST(Periods, CalendarRoundTripsAndIsoTexts) {
    // The range reaches about 2,190 years either side of 1970; a step of 997 days lands on
    // changing days and months.
    for (int64_t d = -800'000; d < 800'000; d += 997) {
        auto c = civilFromDays(d);
        ASSERT_EQ(daysFromCivil(c.year, c.month, c.day), d);
    }
    EXPECT_EQ(isoUtc(utcMs(2024, 2, 29, 7, 8, 9) + 5), "2024-02-29T07:08:09.005+00:00");
    // -1 is the last millisecond before the epoch.
    EXPECT_EQ(isoUtcZ(-1), "1969-12-31T23:59:59.999Z");
    EXPECT_EQ(statisticPeriod("PlayerScore"), ResetPeriod::Weekly);
    EXPECT_FALSE(statisticPeriod("playerscore").has_value());
}

}  // namespace
}  // namespace hv::server::test
