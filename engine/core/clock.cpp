/*
 * Builds every time reading on now(), which takes the scripted moment if there is one, else the
 * system clock, and adds the offset gathered by advance(). nowSeconds() turns that into a double,
 * and nowLocalTicks() shifts it to local time and counts it in ticks. The static functions convert
 * tick strings and ISO 8601 text and touch no clock state.
 */
#include "engine/core/clock.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace engine {

DeviceClock::TimePoint DeviceClock::now() const {
  TimePoint base = scripted_ ? *scripted_ : std::chrono::system_clock::now();
  return base + std::chrono::duration_cast<std::chrono::system_clock::duration>(offset_);
}

double DeviceClock::nowSeconds() const {
  return std::chrono::duration<double>(now().time_since_epoch()).count();
}

int64_t DeviceClock::nowLocalTicks() const {
  const double seconds = nowSeconds();
  // Floor rather than a bare cast, so moments before 1970 round down: -0.5 becomes -1, not 0.
  const time_t whole = static_cast<time_t>(std::floor(seconds));
  std::tm local{};
  long offset = 0;
  // If the zone lookup fails the offset stays 0 and the result is in UTC.
  if (localtime_r(&whole, &local)) offset = local.tm_gmtoff;
  return ticksOf(seconds, offset);
}

int64_t DeviceClock::ticksOf(double unixSeconds, long utcOffsetSeconds) {
  const double ticks = (unixSeconds + static_cast<double>(utcOffsetSeconds)) * static_cast<double>(kTicksPerSecond);
  // The epoch is added as an integer after rounding; at that size a double moves in steps of 128
  // ticks.
  return kTicksAtUnixEpoch + static_cast<int64_t>(std::llround(ticks));
}

std::optional<int64_t> DeviceClock::parseTicks(const std::string& text) {
  // 3 155 378 975 999 999 999 is the last tick of 31 December 9999.
  constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;
  if (text.empty() || text.size() > 19) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // Tested before multiplying: the largest value let through, 315537897599999999, times ten plus
    // 9 is exactly kMaxTicks, so the next line cannot overflow.
    if (value > kMaxTicks / 10) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > kMaxTicks) return std::nullopt;
  return value;
}

void DeviceClock::setScripted(TimePoint start) {
  scripted_ = start;
  // Drops earlier advances, so now() gives exactly `start`.
  offset_ = std::chrono::duration<double>(0);
}

void DeviceClock::advance(double seconds) { offset_ += std::chrono::duration<double>(seconds); }

std::optional<DeviceClock::TimePoint> DeviceClock::parseIso8601(const std::string& text) {
  int y, mo, d, h = 0, mi = 0;
  double s = 0;
  int consumed = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%lf%n", &y, &mo, &d, &h, &mi, &s, &consumed) < 6) {
    // A bare date means midnight. A broken time part also lands here, but its "T..." is left in
    // `rest` and refused below.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &y, &mo, &d, &consumed) < 3) return std::nullopt;
  }
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s < 0 || s >= 61) return std::nullopt;
  // The clock counts nanoseconds in 64 bits: years outside about 1678..2262 do not fit.
  if (y < 1900 || y > 2261) return std::nullopt;
  std::string rest = text.substr(static_cast<size_t>(consumed));
  int offsetMinutes = 0;
  if (rest.empty() || rest == "Z" || rest == "z") {
    offsetMinutes = 0;
  } else if (rest[0] == '+' || rest[0] == '-') {
    int oh = 0, om = 0;
    if (std::sscanf(rest.c_str() + 1, "%2d:%2d", &oh, &om) < 1 && std::sscanf(rest.c_str() + 1, "%2d%2d", &oh, &om) < 1)
      return std::nullopt;
    offsetMinutes = (oh * 60 + om) * (rest[0] == '-' ? -1 : 1);
  } else {
    return std::nullopt;
  }
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = 0;
  time_t t = timegm(&tm);
  // The zone offset is subtracted to reach UTC: 10:00 at +02:30 gives 150 minutes, so 07:30Z.
  auto tp = std::chrono::system_clock::from_time_t(t) +
            std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(s)) -
            std::chrono::minutes(offsetMinutes);
  return tp;
}

std::string DeviceClock::formatIso8601(TimePoint t) {
  time_t secs = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

}  // namespace engine
