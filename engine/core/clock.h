// The device's wall clock, as the game's local-clock readers see it. Normally the system
// clock; scripted runs start it at a given moment and advance it with the frames.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

class DeviceClock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  TimePoint now() const;
  // Seconds since the Unix epoch, UTC.
  double nowSeconds() const;
  // The local clock in ticks: 100 ns units since 1 January of year 1, local time (the UTC
  // offset of this machine's time zone at that moment added), as stored timestamps hold it.
  int64_t nowLocalTicks() const;
  static constexpr int64_t kTicksPerSecond = 10'000'000;
  // Ticks of 1970-01-01T00:00:00.
  static constexpr int64_t kTicksAtUnixEpoch = 621'355'968'000'000'000;
  // Ticks for a moment `seconds` after the Unix epoch with `utcOffsetSeconds` added.
  static int64_t ticksOf(double unixSeconds, long utcOffsetSeconds);
  // A stored tick count: decimal digits only, within the calendar (years 1 to 9999).
  static std::optional<int64_t> parseTicks(const std::string& text);
  // Starts scripted time at `start`; from then on only advance() moves it.
  void setScripted(TimePoint start);
  bool scripted() const { return scripted_.has_value(); }
  void advance(double seconds);

  // ISO 8601 parsing and formatting ("2026-12-23T10:00:00Z", offsets allowed).
  static std::optional<TimePoint> parseIso8601(const std::string& text);
  static std::string formatIso8601(TimePoint t);

 private:
  std::optional<TimePoint> scripted_;
  std::chrono::duration<double> offset_{0};
};

}  // namespace engine
