// Calendar arithmetic in UTC for the statistics' resets and the cash-out day.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hv::server {

enum class ResetPeriod { Daily, Weekly, Monthly };

// "Daily" resets every UTC day, "PlayerScore" every Monday 00:00 UTC, "Monthly" on the first of
// the month. Other names are not statistics of this game.
std::optional<ResetPeriod> statisticPeriod(std::string_view name);

int64_t utcDay(int64_t ms);                                  // days since 1970-01-01
int64_t periodVersion(ResetPeriod p, int64_t ms);            // grows by one at each reset
int64_t periodStartMs(ResetPeriod p, int64_t version);
int64_t nextResetMs(ResetPeriod p, int64_t ms);
std::string isoUtc(int64_t ms);                              // 2024-05-06T12:34:56.789+00:00
std::string isoUtcZ(int64_t ms);                             // 2024-05-06T12:34:56.789Z

struct CivilDate {
    int year;
    unsigned month, day;
};
CivilDate civilFromDays(int64_t days);
int64_t daysFromCivil(int year, unsigned month, unsigned day);

}  // namespace hv::server
