/*
 * Keeps a streak of daily gifts from three stored values: the clock at the streak's start, the
 * count of gifts collected and a flag for today's gift. CheckForDayCompletion, run each frame,
 * compares the days elapsed with that count, and either opens the next day or restarts the streak
 * through Reset. CollectGift raises the count and sets the flag. The popup is updated only while
 * it is open.
 */
#include "rewards/daily/daily_rewards_g.h"

#include "rewards/daily/daily_rewards_script.h"

#include "gameplay/pref_keys.h"

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

#include <algorithm>
#include <variant>

engine::Ref<DailyRewards_G> DailyRewards_G::_instance;

namespace {

// An int key that holds something other than a whole number.
bool HoldsNonInt(const engine::Prefs& pPrefs, const char* pKey) {
  auto it = pPrefs.all().find(pKey);
  return it != pPrefs.all().end() && !std::holds_alternative<int>(it->second);
}

}  // namespace

DailyRewards_G::DailyRewards_G() { _instance = this; }

DailyRewardsScript* DailyRewards_G::OpenPopup() {
  DailyRewardsScript* popup = DailyRewardsScript::_instance.get();
  return popup && popup->_IsDailyBonusRunning ? popup : nullptr;
}

int DailyRewards_G::DaysCompleted() const { return world().prefs().getInt(PrefKeys::Dayscompleted); }

void DailyRewards_G::StoreClockNow() {
  world().prefs().setString(PrefKeys::TimeStored, std::to_string(world().clock().nowLocalTicks()));
}

// Derives the elapsed ticks, seconds and whole days from the stored start; with a day of 86400
// seconds, 90000 seconds give day 1. An unreadable start counts as no time elapsed. A zero day
// length is replaced by 1 to avoid dividing by zero, and the cap keeps the result within an int.
void DailyRewards_G::ComputeTime() {
  const std::optional<int64_t> stored = engine::DeviceClock::parseTicks(world().prefs().getString(PrefKeys::TimeStored));
  const int64_t now = world().clock().nowLocalTicks();
  mlongval = stored ? now - *stored : 0;
  _fTime = static_cast<double>(mlongval) / static_cast<double>(engine::DeviceClock::kTicksPerSecond);
  const int64_t day = mISecValue > 0 ? mISecValue : 1;
  const int64_t seconds = mlongval / engine::DeviceClock::kTicksPerSecond;
  mDays = seconds >= 0 ? static_cast<int>(std::min<int64_t>(seconds / day, 1 << 30)) : -1;
}

// The checks run in order and the first that fails supplies the logged reason. A count equal to
// _iNumberOfDays is still valid: it is a finished streak.
bool DailyRewards_G::StoredStreakIsSound() {
  const engine::Prefs& prefs = world().prefs();
  const char* why = nullptr;
  if (!engine::DeviceClock::parseTicks(prefs.getString(PrefKeys::TimeStored))) why = "\"TimeStored\" is not a tick count";
  else if (HoldsNonInt(prefs, PrefKeys::Dayscompleted)) why = "\"Dayscompleted\" is not a whole number";
  else if (const int c = prefs.getInt(PrefKeys::Dayscompleted); c < 0 || c > _iNumberOfDays)
    why = "\"Dayscompleted\" is out of range";
  else if (HoldsNonInt(prefs, PrefKeys::DailyBonusActivate)) why = "\"DailyBonusActivate\" is not a whole number";
  else if (const int a = prefs.getInt(PrefKeys::DailyBonusActivate); a != 0 && a != 1)
    why = "\"DailyBonusActivate\" is neither 0 nor 1";
  if (!why) return true;
  engine::log::warningf("DailyRewards: {}; the streak starts again at day 1", why);
  return false;
}

void DailyRewards_G::start() {
  engine::Prefs& prefs = world().prefs();
  // On the first run the start time must be written before the soundness check below, which needs
  // a tick count to read.
  if (prefs.getInt(PrefKeys::SetstoredTime) == 0) {
    engine::Prefs::Batch together(prefs);
    StoreClockNow();
    prefs.setInt(PrefKeys::SetstoredTime, 1);
  }
  // Must precede CheckForDayCompletion, which returns at once while this is false.
  mbStarted = true;
  if (!StoredStreakIsSound()) Reset();
  ComputeTime();
  if (mlongval < 0) {
    engine::log::info("DailyRewards: the clock is before the streak start; the streak starts again at day 1");
    Reset();
  }
  CheckForDayCompletion();
  if (mDays < _iNumberOfDays) {
    ComputeTime();
    // The end of the current day, in seconds from the streak's start: on day 2 with 86400 seconds
    // a day it is 86400 * 3 = 259200.
    mLSeconds = static_cast<int64_t>(mISecValue) * (mDays + 1);
  }
  _LoPrevious = mLSeconds;
  _iDaysGone = mDays;
  mPrefRef = DaysCompleted();
  _iGiftCollected = mPrefRef + 1;
  if (DailyRewardsScript* popup = OpenPopup()) popup->SetButtonState(_iDaysGone);
}

void DailyRewards_G::update() { CheckForDayCompletion(); }

void DailyRewards_G::CheckForDayCompletion() {
  if (!mbStarted) return;
  ComputeTime();
  if (mlongval < 0) {
    // The clock went back before the streak start while the game runs.
    Reset();
    return;
  }
  mPrefRef = DaysCompleted();
  const double L = static_cast<double>(_LoPrevious);
  // The day has ended and its gift was collected. After one gift, at second 86401, mDays and the
  // count are both 1, so the limit moves to 172800 and the flag is cleared for the new day.
  if (_fTime > L && mDays == mPrefRef) {
    mLSeconds += mISecValue;
    _LoPrevious = mLSeconds;
    ++_iDaysGone;
    world().prefs().setInt(PrefKeys::DailyBonusActivate, 0);
    _bIsconverting = true;
    if (DailyRewardsScript* popup = OpenPopup()) {
      popup->SetButtonState(_iDaysGone);
      popup->SetButtonInteractables(true);
    }
  } else if (_bIsconverting) {
    // CanCollect refuses while this is set, so a new day's gift can be taken only after the check
    // that follows the changeover.
    _bIsconverting = false;
  }
  // A day ended without its gift: with a count of 0, reaching day 1 lands here and the streak
  // starts again.
  if (mDays > mPrefRef) {
    Reset();
    return;
  }
  if (mPrefRef == _iNumberOfDays && _fTime > static_cast<double>(_LoPrevious)) Reset();
}

// Makes the present moment the start of day 0. The derived fields are zeroed too, so code running
// after it does not see the old elapsed time.
void DailyRewards_G::Reset() {
  engine::Prefs& prefs = world().prefs();
  _iDaysGone = 0;
  mLSeconds = _LoPrevious = mISecValue;
  StoreClockNow();
  prefs.setInt(PrefKeys::DailyBonusActivate, 0);
  prefs.setInt(PrefKeys::Dayscompleted, 0);
  mPrefRef = 0;
  mDays = 0;
  mlongval = 0;
  _fTime = 0;
  if (DailyRewardsScript* popup = OpenPopup()) {
    popup->SetButtonInteractables(true);
    popup->SetButtonState(0);
  }
  _iGiftCollected = 1;
}

bool DailyRewards_G::CollectedToday() const { return world().prefs().getInt(PrefKeys::DailyBonusActivate) == 1; }

// Counts down to the end of the current day; 0 before start has run or once that limit is passed.
double DailyRewards_G::SecondsToNextDay() const {
  if (!mbStarted) return 0;
  return std::max(0.0, static_cast<double>(_LoPrevious) - _fTime);
}

bool DailyRewards_G::CanCollect() const {
  return !_bIsconverting && world().prefs().getInt(PrefKeys::DailyBonusActivate) == 0;
}

// Raising the count lets the next day open instead of resetting the streak, and the flag refuses a
// second gift until then. False means nothing was changed.
bool DailyRewards_G::CollectGift(int /*pcoins*/) {
  if (!CanCollect()) return false;
  if (DailyRewardsScript* popup = OpenPopup()) popup->SetButtonInteractables(false);
  engine::Prefs& prefs = world().prefs();
  mPrefRef = DaysCompleted() + 1;
  prefs.setInt(PrefKeys::Dayscompleted, mPrefRef);
  prefs.setInt(PrefKeys::DailyBonusActivate, 1);
  _iGiftCollected = mPrefRef + 1;
  return true;
}

// Runs on both pausing and returning, so a day that ended in the background is dealt with on
// return without waiting for a frame.
void DailyRewards_G::onApplicationPause(bool) { CheckForDayCompletion(); }

void DailyRewards_G::onApplicationQuit() {
  CheckForDayCompletion();
  if (_fTime > static_cast<double>(_LoPrevious) && DaysCompleted() - mDays <= 1) StoreClockNow();
}
