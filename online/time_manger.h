// Server time for the day checks: TimeManger reads the backend's world time (the server's UTC
// clock, never the device's) and keeps its date and time of day as texts; DayChecker keeps a
// one-day countdown measured against server time, surviving restarts in the preference store.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <chrono>
#include <optional>
#include <string>

namespace engine {
class Text;
}

// "2026-12-23T03:40:07.561+00:00" -> the UTC moment; none when it does not read.
std::optional<std::chrono::system_clock::time_point> ParseWorldTime(const std::string& pDatetime);

class TimeManger : public engine::Component {
 public:
  static engine::Ref<TimeManger> sharedInstance;

  std::chrono::system_clock::time_point serverTime{};  // the zero date until the first success
  std::string _timeData;
  std::string _currentDate;  // MM/dd/yyyy (server UTC date)
  std::string _currentTime;  // HH:mm:ss, 24-hour clock
  std::string _url;          // the second time source ("/timemanager.php")

  void awake() override;
  void start() override;
  // One refresh; the routine ends when the reply (or the failure) has been applied.
  engine::Routine getMyTime();
  std::string getCurrentTimeNow();
  int getCurrentDateNow() const;
  engine::Routine getTime();
  bool RefreshInFlight() const { return miInFlight > 0; }

  // The texts of a moment, as a refresh writes them.
  void ApplyServerTime(std::chrono::system_clock::time_point pTime);

 private:
  int miInFlight = 0;
};

// The day number of "MM/dd/yyyy": grows with the calendar date; 0 when it does not read.
int DayNumberOf(const std::string& pDate);

class DayChecker : public engine::Component {
 public:
  float dayDurationInSeconds = 86400;
  engine::Ref<engine::Text> remainingTimeText;
  std::chrono::system_clock::time_point targetDate{};
  double timeOffset = 0;  // server time minus device time, seconds
  bool StartNow = false;

  void start() override;
  void update() override { CheckDay(); }
  void SetTime();
  void CheckDay();
  bool Synced() const { return mbSynced; }

  static constexpr const char* kCashOutOnce = "*You can Cash Out once in a day.";

 private:
  engine::Routine Sync(bool pSetLabel);
  bool mbSynced = false;
};
