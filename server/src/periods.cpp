/*
 * Turns Unix milliseconds into numbered reset periods and back, with days since 1970-01-01 as the
 * common unit. periodVersion maps a time to its period's number and periodStartMs gives that
 * period's first millisecond, so the two must change together. Months go through the civil-date
 * conversions, which the ISO formatting also uses.
 */
#include "periods.h"

#include <fmt/format.h>

namespace hv::server {
namespace {
constexpr int64_t kDayMs = 86'400'000;
// Rounds toward minus infinity where plain division truncates toward zero, so times before 1970
// land in the right period: floorDiv(-1, 7) is -1, not 0.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
// 1970-01-05 was a Monday.
constexpr int64_t kFirstMonday = 4;
}  // namespace

std::optional<ResetPeriod> statisticPeriod(std::string_view name) {
    if (name == "Daily") return ResetPeriod::Daily;
    if (name == "PlayerScore") return ResetPeriod::Weekly;
    if (name == "Monthly") return ResetPeriod::Monthly;
    return std::nullopt;
}

// Howard Hinnant's civil calendar algorithms.
int64_t daysFromCivil(int y, unsigned m, unsigned d) {
    // Years count from March here, which puts the leap day last; January and February belong to
    // the year before.
    y -= m <= 2;
    const int64_t era = floorDiv(y, 400);
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

CivilDate civilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = floorDiv(z, 146097);
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(y + (m <= 2)), m, d};
}

int64_t utcDay(int64_t ms) { return floorDiv(ms, kDayMs); }

int64_t periodVersion(ResetPeriod p, int64_t ms) {
    int64_t day = utcDay(ms);
    switch (p) {
        case ResetPeriod::Daily: return day;
        // Day 4 starts week 0, while day 3, a Sunday, gives floorDiv(-1, 7) = -1.
        case ResetPeriod::Weekly: return floorDiv(day - kFirstMonday, 7);
        case ResetPeriod::Monthly: {
            auto c = civilFromDays(day);
            return (static_cast<int64_t>(c.year) - 1970) * 12 + (c.month - 1);
        }
    }
    return 0;
}

int64_t periodStartMs(ResetPeriod p, int64_t v) {
    switch (p) {
        case ResetPeriod::Daily: return v * kDayMs;
        case ResetPeriod::Weekly: return (v * 7 + kFirstMonday) * kDayMs;
        case ResetPeriod::Monthly: {
            int64_t year = 1970 + floorDiv(v, 12);
            // The floored remainder stays within 0 to 11: v = -1 gives 1969 and month 12.
            auto month = static_cast<unsigned>(v - floorDiv(v, 12) * 12 + 1);
            return daysFromCivil(static_cast<int>(year), month, 1) * kDayMs;
        }
    }
    return 0;
}

// A time exactly on a reset yields the following one, so the result is later than ms.
int64_t nextResetMs(ResetPeriod p, int64_t ms) { return periodStartMs(p, periodVersion(p, ms) + 1); }

static std::string iso(int64_t ms, std::string_view zone) {
    int64_t day = utcDay(ms);
    // Not negative even before 1970: ms = -1 is day -1 with rest 86,399,999, printed as
    // 23:59:59.999.
    int64_t rest = ms - day * kDayMs;
    auto c = civilFromDays(day);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}{}", c.year, c.month, c.day, rest / 3'600'000,
                       rest / 60'000 % 60, rest / 1000 % 60, rest % 1000, zone);
}

std::string isoUtc(int64_t ms) { return iso(ms, "+00:00"); }
std::string isoUtcZ(int64_t ms) { return iso(ms, "Z"); }

}  // namespace hv::server
