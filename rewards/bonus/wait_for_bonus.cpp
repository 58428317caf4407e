/*
 * Counts down in update and stores the seconds left with the local clock, so that Init can
 * subtract the time spent away at start and on each return from the background. At zero
 * DeliverGift stops the timer and tells its subscribers; ReStartTimer begins the next full wait.
 */
#include "rewards/bonus/wait_for_bonus.h"

#include "gameplay/pref_keys.h"

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

#include <algorithm>
#include <string>
#include <variant>

void WaitForBonus::start() {
  Init();
  // Active even when Init has just delivered a bonus, so the next update delivers it once more and
  // then stops the timer.
  _TimerActive = true;
}

void WaitForBonus::Init() {
  engine::Prefs& prefs = world().prefs();
  mbInitialised = true;
  std::optional<int64_t> stored;
  if (prefs.hasKey(PrefKeys::TimeBefore)) {
    stored = engine::DeviceClock::parseTicks(prefs.getString(PrefKeys::TimeBefore));
    if (!stored) engine::log::warning("WaitForBonus: \"TimeBefore\" is not a tick count; the bonus starts afresh");
  }
  if (!stored) {
    // First start (or a stored clock that cannot be read): the first bonus is ready at once.
    {
      engine::Prefs::Batch together(prefs);
      SaveClockNow();
      prefs.setInt(PrefKeys::TimeRemaining, 0);
    }
    DeliverGift();
    return;
  }
  const int64_t now = world().clock().nowLocalTicks();
  // The old clock was read above, before this overwrites it, so the same time away is not
  // subtracted twice.
  SaveClockNow();
  ApplyTimeAway((now - *stored) / engine::DeviceClock::kTicksPerSecond);
}

void WaitForBonus::ApplyTimeAway(int64_t pSeconds) {
  if (pSeconds > kLongAbsenceSeconds) {
    Reset();
    return;
  }
  // A clock set back (negative time away) adds the difference, never beyond a full wait.
  const int64_t left = std::clamp<int64_t>(static_cast<int64_t>(StoredRemaining()) - pSeconds, 0,
                                           std::max(_WaitForSeconds, 0));
  // With 600 seconds stored, 200 away leave 400 and 700 away leave 0, which the next update
  // delivers. A clock set back by 200 gives 800.
  _RemainingTime = static_cast<float>(left);
  // The next frame reports the time left, whatever was reported before the time away.
  _PreviousRemainingTime = static_cast<int>(left) + 1;
  world().prefs().setInt(PrefKeys::TimeRemaining, static_cast<int>(left));
  _TimerActive = true;
}

int WaitForBonus::StoredRemaining() const {
  const engine::Prefs& prefs = world().prefs();
  auto it = prefs.all().find(PrefKeys::TimeRemaining);
  if (it == prefs.all().end()) return 0;
  if (const int* v = std::get_if<int>(&it->second)) return *v;
  engine::log::warning("WaitForBonus: \"TimeRemaining\" is not a whole number; read as 0");
  return 0;
}

void WaitForBonus::update() {
  if (!_TimerActive) return;
  if (_RemainingTime <= 0) {
    DeliverGift();
    return;
  }
  _RemainingTime -= world().time().deltaTime();
  // Truncation makes 9.98 read as 9, so subscribers and the store hear of each whole second once,
  // not on every frame.
  const int a = static_cast<int>(_RemainingTime);
  tRemainingtime = a;
  if (a < _PreviousRemainingTime) {
    _PreviousRemainingTime = a;
    world().prefs().setInt(PrefKeys::TimeRemaining, a);
    for (const TimerUpdate& cb : _TimerUpdateCallBack)
      if (cb) cb(a);
  }
}

void WaitForBonus::DeliverGift() {
  // The stopped state is set and saved before the callbacks run, so a callback that calls
  // ReStartTimer does not have its new wait undone.
  _TimerActive = false;
  _RemainingTime = 0;
  _PreviousRemainingTime = 0;
  world().prefs().setInt(PrefKeys::TimeRemaining, 0);
  SaveClockNow();
  for (const WaitComplete& cb : _WaitCompleteCallBack)
    if (cb) cb();
}

// Does not save the clock itself; both callers, Init's path and ReStartTimer, have done so just
// before.
void WaitForBonus::Reset() {
  _TimerActive = true;
  _RemainingTime = static_cast<float>(_WaitForSeconds);
  _PreviousRemainingTime = _WaitForSeconds;
  world().prefs().setInt(PrefKeys::TimeRemaining, _WaitForSeconds);
}

void WaitForBonus::ReStartTimer() {
  mbInitialised = true;
  SaveClockNow();
  Reset();
}

void WaitForBonus::SaveClockNow() {
  tTimeNow = world().clock().nowLocalTicks();
  world().prefs().setString(PrefKeys::TimeBefore, std::to_string(tTimeNow));
}

void WaitForBonus::Save() {
  // Before the first start nothing was read: saving then would store the placeholder time.
  if (!mbInitialised) return;
  // The last frame's subtraction can take the time below zero, hence the floor.
  world().prefs().setInt(PrefKeys::TimeRemaining, std::max(0, static_cast<int>(_RemainingTime)));
  SaveClockNow();
}

// A bonus that was already waiting is delivered again after the return, because ApplyTimeAway
// reactivates the timer with 0 left.
void WaitForBonus::onApplicationPause(bool pPaused) {
  if (pPaused) Save();
  else if (mbInitialised) Init();
}

void WaitForBonus::onApplicationQuit() { Save(); }

void WaitForBonus::onDestroy() { Save(); }
