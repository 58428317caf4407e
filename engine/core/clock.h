// The device's wall clock, as the game's local-clock readers see it. Normally the system
// clock; scripted runs start it at a given moment and advance it with the frames.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace engine {

class DeviceClock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  TimePoint now() const;
  // Seconds since the Unix epoch, UTC.
  double nowSeconds() const;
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
