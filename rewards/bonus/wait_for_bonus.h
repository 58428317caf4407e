// WaitForBonus: a countdown that keeps running while the app is closed. The seconds left and
// the local clock at the last save are kept in the preference store ("TimeRemaining",
// "TimeBefore"), so a new scene, a restart or a return from the background resumes it with the
// time spent away taken off. When it reaches zero it is delivered and waits to be restarted.
#pragma once

#include "engine/core/component.h"

#include <cstdint>
#include <functional>
#include <vector>

class WaitForBonus : public engine::Component {
 public:
  using TimerUpdate = std::function<void(int seconds)>;
  using WaitComplete = std::function<void()>;
  using BonusDelivered = std::function<void()>;

  // An absence this long or longer (three days) starts a full wait, even from a ready bonus.
  static constexpr int64_t kLongAbsenceSeconds = 259199;

  std::vector<TimerUpdate> _TimerUpdateCallBack;    // each time the whole seconds left decrease
  std::vector<WaitComplete> _WaitCompleteCallBack;  // when the countdown is delivered
  std::vector<BonusDelivered> _BonusDelivered;      // subscribed to, never raised

  int _WaitForSeconds = 3600;  // a full wait (scene setting)
  float _RemainingTime = 100000;
  int _PreviousRemainingTime = 100000;
  bool _TimerActive = false;
  int tRemainingtime = 0;
  int64_t tTimeNow = 0;  // the local clock in ticks at the last save

  // Seconds left, truncated.
  int TimeRemaining() const { return static_cast<int>(_RemainingTime); }
  void ReStartTimer();
  void DeliverGift();
  bool isReadytoGiveGift() const { return _TimerActive; }

  void start() override;
  void update() override;
  void onApplicationPause(bool pPaused) override;
  void onApplicationQuit() override;
  void onDestroy() override;

 private:
  void Init();
  void ApplyTimeAway(int64_t pSeconds);
  void Reset();
  void SaveClockNow();
  void Save();
  // The stored "TimeRemaining"; a value of the wrong type reads as 0 (with a log line).
  int StoredRemaining() const;

  bool mbInitialised = false;
};
