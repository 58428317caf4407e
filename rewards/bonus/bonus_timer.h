// BonusTimer: connects the hourly bonus countdown (the WaitForBonus on the same object) to the
// screens: it writes the countdown into the text the free-coins screen points it at, turns the
// free-coins claim and the main menu's claim button to ready when the countdown completes, and
// restarts the countdown when the bonus is claimed. It is the main menu's bonus time source.
#pragma once

#include "rewards/bonus/wait_for_bonus.h"

#include "screens/bonus_timer_source.h"

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

#include <string>

class BonusTimer : public engine::Component, public BonusTimeSource {
 public:
  static engine::Ref<BonusTimer> _instance;

  BonusTimer();

  engine::Ref<WaitForBonus> mWaitForBonus;
  engine::Ref<engine::Text> _TeTimeDisplay;  // the free-coins screen's timer text while it is open
  bool _IsTimeCompleted = false;
  bool _isHourlyRewards = false;  // scene setting: this timer drives the free-coins claim

  // "hh:mm:ss"; a day or more is prefixed with the days and a point ("1.02:03:04").
  static std::string FormatDuration(int pSeconds);

  void OnGiftCollected();
  bool CheckTimeStatus() const { return _IsTimeCompleted; }
  // Seconds left; 0 or less means the bonus can be claimed. Without a countdown: not ready.
  float RemainingTime() const override;

  void awake() override;
  void onDestroy() override;

 private:
  void TimeUpdate(int pSeconds);
  void TimerComplete();
  void OnBonusDelivered() {}
};
