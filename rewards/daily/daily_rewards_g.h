// DailyRewards_G: the streak of the five-day reward ladder. A streak starts at a stored moment
// ("TimeStored"); each following window of one reward day offers the next reward, collected in
// the "DailyRewards" pop-up; a day without a collect starts the streak again at day 1. All state
// lives in the preference store ("SetstoredTime", "TimeStored", "Dayscompleted",
// "DailyBonusActivate"); the day bounds are rebuilt at every scene start.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <cstdint>

class DailyRewardsScript;

class DailyRewards_G : public engine::Component {
 public:
  static engine::Ref<DailyRewards_G> _instance;

  DailyRewards_G();

  int mISecValue = 10;       // D: the length of one reward day in seconds (scene setting)
  int64_t mLSeconds = 10;    // end of the current day, seconds since the streak start
  int64_t _LoPrevious = 0;   // L: the copy of mLSeconds the day test uses
  int mDays = 0;             // k: whole days since the streak start
  int64_t mlongval = 0;      // t in ticks
  double _fTime = 0;         // t in seconds
  int _iNumberOfDays = 5;    // the length of the ladder
  int _iDaysGone = 0;        // the ladder day offered (0-based)
  int _iGiftCollected = 1;   // "Dayscompleted" + 1
  bool _bIsconverting = false;  // a new day began at the last test: collects wait for the next

  // Runs the day test: a new day offers the next reward, a missed day restarts the streak.
  void CheckForDayCompletion();
  // Collects the day's reward. False (nothing changes) when the day has already been collected
  // or a new day began in this very frame; only an accepted collect may be paid.
  bool CollectGift(int pcoins);
  // The day's reward can be collected now.
  bool CanCollect() const;
  int DaysCompleted() const;
  // Today's reward is collected: the next one comes with the next reward day.
  bool CollectedToday() const;
  // Seconds until the reward day under way ends and the next one begins (0 before the first
  // day test).
  double SecondsToNextDay() const;

  void start() override;
  void update() override;
  void onApplicationPause(bool pPaused) override;
  void onApplicationQuit() override;

 private:
  void ComputeTime();
  void Reset();
  void StoreClockNow();
  // The stored streak is unreadable or out of range: log it and start a fresh one.
  bool StoredStreakIsSound();
  static DailyRewardsScript* OpenPopup();

  int mPrefRef = 0;  // working copy of "Dayscompleted"
  bool mbStarted = false;
};
