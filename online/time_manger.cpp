/*
 * Fetches the world time and turns it into date and time texts for TimeManger and a clock offset
 * for DayChecker. Both wait in a coroutine until the reply callback marks the shared Fetch record
 * as done. On failure TimeManger rewrites its texts from the last serverTime, and DayChecker goes
 * on with the offset it has. The end of the countdown and its running flag are kept in the
 * preferences, from which Sync() restores them after a restart.
 */
#include "online/time_manger.h"

#include "online/backend_client.h"
#include "online/online_settings.h"

#include "gameplay/pref_keys.h"

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"

#include <fmt/format.h>

#include <cmath>
#include <ctime>
#include <memory>

using Clock = std::chrono::system_clock;

engine::Ref<TimeManger> TimeManger::sharedInstance;

std::optional<Clock::time_point> ParseWorldTime(const std::string& pDatetime) {
  // Longer texts are refused before the parser sees them, as the string comes from a network
  // reply.
  if (pDatetime.size() > 64) return std::nullopt;
  return engine::DeviceClock::parseIso8601(pDatetime);
}

namespace {

std::tm UtcOf(Clock::time_point t) {
  const time_t secs = Clock::to_time_t(t);
  std::tm tm{};
  // gmtime_r writes into the caller's tm and applies no local time zone.
  gmtime_r(&secs, &tm);
  return tm;
}

struct Fetch {
  bool done = false;
  std::optional<Clock::time_point> time;
  std::string error;
};

// Sends one world-time request; the shared record is filled when its reply arrives.
std::shared_ptr<Fetch> FetchWorldTime() {
  // The callback and the waiting coroutine share ownership, so the record lives until both have
  // let go of it, whichever ends first.
  auto f = std::make_shared<Fetch>();
  BackendClient::shared().Get(OnlineSettings::current().worldTimeUrl(), [f](const engine::net::HttpResponse& r) {
    // Set ahead of the checks, so the early returns below end the wait too. On those paths time
    // stays empty, which is how the waiters recognise a failure.
    f->done = true;
    if (!r.ok()) {
      f->error = r.error.empty() ? "HTTP " + std::to_string(r.status) : r.error;
      return;
    }
    WorldTimeData data;
    std::string why;
    if (!ReadRecordText(r.body, data, why)) {
      f->error = why;
      return;
    }
    f->time = ParseWorldTime(data.datetime);
    if (!f->time) f->error = "unreadable datetime";
  });
  return f;
}

}  // namespace

void TimeManger::awake() {
  if (!sharedInstance) sharedInstance = this;
  // Writes the texts once before any reply: the zero time reads as 01/01/1970 and 00:00:00, so
  // readers find well-formed texts instead of empty ones.
  ApplyServerTime(serverTime);
}

void TimeManger::start() {
  engine::log::info("TimeManager script is Ready.");
  // Online play switched off: the world time is never asked for (the device's stays).
  if (!OnlineSettings::current().enabled) return;
  startRoutine(getMyTime());
}

void TimeManger::ApplyServerTime(Clock::time_point pTime) {
  serverTime = pTime;
  const std::tm tm = UtcOf(pTime);
  // tm_mon counts from 0 and tm_year from 1900, so December 2026 arrives as 11 and 126.
  // DayNumberOf() relies on the month coming first.
  _currentDate = fmt::format("{:02}/{:02}/{:04}", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900);
  _currentTime = fmt::format("{:02}:{:02}:{:02}", tm.tm_hour, tm.tm_min, tm.tm_sec);
  _timeData = _currentDate + " " + _currentTime;
}

engine::Routine TimeManger::getMyTime() {
  // A count and not a flag, because getCurrentTimeNow() can start a refresh while another is
  // waiting; RefreshInFlight() holds until the last one ends.
  ++miInFlight;
  auto f = FetchWorldTime();
  auto ready = engine::waitUntil([f] { return f->done; });  // a named awaitable: no temporaries across the suspension
  co_await ready;
  --miInFlight;
  if (f->time) ApplyServerTime(*f->time);
  else {
    engine::log::errorf("Failed to synchronize time with the server");
    // Rebuilds the texts from the last known time, which also replaces whatever getTime() may have
    // put there.
    ApplyServerTime(serverTime);
  }
}

// Returns the text without waiting for the refresh it starts, so the value can stem from an
// earlier reply.
std::string TimeManger::getCurrentTimeNow() {
  if (OnlineSettings::current().enabled) startRoutine(getMyTime());
  return _currentTime;
}

int DayNumberOf(const std::string& pDate) {
  int m = 0, d = 0, y = 0;
  char a = 0, b = 0;
  // The separators are read as characters and then compared, so "12-23-2026" gives 0 although all
  // five fields convert.
  if (std::sscanf(pDate.c_str(), "%d%c%d%c%d", &m, &a, &d, &b, &y) != 5 || a != '/' || b != '/') return 0;
  if (m < 1 || m > 12 || d < 1 || d > 31 || y < 0 || y > 9999) return 0;
  // The year weighs most, so 12/31/2026 gives 20261231 and 01/01/2027 the larger 20270101. Use the
  // numbers for comparing only: their difference is not a count of days.
  return y * 10000 + m * 100 + d;
}

int TimeManger::getCurrentDateNow() const { return DayNumberOf(_currentDate); }

engine::Routine TimeManger::getTime() {
  engine::log::info("connecting to php");
  auto done = std::make_shared<bool>(false);
  auto body = std::make_shared<std::string>();
  auto ok = std::make_shared<bool>(false);
  const std::string url = _url.empty() ? OnlineSettings::current().backendUrl + "/timemanager.php" : _url;
  BackendClient::shared().Get(url, [done, body, ok](const engine::net::HttpResponse& r) {
    *done = true;
    *ok = r.ok();
    *body = r.body;
  });
  auto ready = engine::waitUntil([done] { return *done; });  // a named awaitable: no temporaries across the suspension
  co_await ready;
  if (!*ok) {
    engine::log::info("Error");
    co_return;
  }
  engine::log::info("got the php information");
  _timeData = *body;
  // Splits at the first slash: "X/Y" gives date X and time Y. Without a slash the whole body
  // becomes the date and the time is empty.
  const size_t slash = _timeData.find('/');
  _currentDate = _timeData.substr(0, slash);
  _currentTime = slash == std::string::npos ? std::string() : _timeData.substr(slash + 1);
}

// ---- DayChecker ------------------------------------------------------------------------------

void DayChecker::start() {
  if (!OnlineSettings::current().enabled) return;  // online play off: no server to ask
  startRoutine(Sync(true));
}

engine::Routine DayChecker::Sync(bool pSetLabel) {
  auto f = FetchWorldTime();
  auto ready = engine::waitUntil([f] { return f->done; });  // a named awaitable: no temporaries across the suspension
  co_await ready;
  const double device = world().clock().nowSeconds();
  if (f->time) {
    // Server time 1000 s against device time 940 s gives +60, which the countdown adds to the
    // device clock. After a failure the old offset stays, 0 at first.
    timeOffset = std::chrono::duration<double>(f->time->time_since_epoch()).count() - device;
    mbSynced = true;
  } else {
    engine::log::error("Failed to synchronize time with the server");
  }
  // Read after a failed request too, so a stored countdown resumes without a connection.
  engine::Prefs& prefs = world().prefs();
  const std::string stored = prefs.getString(PrefKeys::TargetDate);
  if (!stored.empty()) {
    if (auto t = engine::DeviceClock::parseIso8601(stored)) targetDate = *t;
  }
  if (prefs.getInt(PrefKeys::TimeStartNow) == 1) StartNow = true;
  else if (pSetLabel)
    if (engine::Text* t = remainingTimeText.get()) t->setText(kCashOutOnce);
}

void DayChecker::SetTime() {
  const double now = world().clock().nowSeconds() + timeOffset + dayDurationInSeconds;
  targetDate = Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(now)));
  engine::Prefs& prefs = world().prefs();
  // Both preferences are written before Sync(false) starts, because that routine reads the target
  // and the running flag back from them and sets StartNow.
  prefs.setString(PrefKeys::TargetDate, engine::DeviceClock::formatIso8601(targetDate));
  prefs.setInt(PrefKeys::TimeStartNow, 1);
  if (OnlineSettings::current().enabled) startRoutine(Sync(false));
}

void DayChecker::CheckDay() {
  if (!StartNow) return;
  const double now = world().clock().nowSeconds() + timeOffset;
  const double target = std::chrono::duration<double>(targetDate.time_since_epoch()).count();
  if (now >= target) {
    engine::log::info("The day is over!");
    // Clears the stored flag as well, or the next Sync() would start the finished countdown again.
    world().prefs().setInt(PrefKeys::TimeStartNow, 0);
    StartNow = false;  // logged once, not every frame
    return;
  }
  // A clock moved back never shows more than one day.
  const double left = std::min<double>(target - now, dayDurationInSeconds);
  // Rounds down to whole seconds: 3725.9 s left shows as 01:02:05.
  const int64_t secs = static_cast<int64_t>(std::floor(left));
  const int64_t h = (secs / 3600) % 24, m = (secs / 60) % 60, s = secs % 60;
  if (engine::Text* t = remainingTimeText.get()) t->setText(fmt::format("Next day in: {:02}:{:02}:{:02}", h, m, s));
}
