/*
 * Passes the events of a WaitForBonus countdown on to the screens. awake subscribes to the
 * countdown and installs this object as the bonus time source; each tick then writes the time text
 * and each completion readies the claim buttons. OnGiftCollected starts the next wait.
 */
#include "rewards/bonus/bonus_timer.h"

#include "rewards/free_coins/free_coins_script.h"

#include "screens/main_menu_script.h"

#include "engine/core/object.h"

#include <fmt/format.h>

engine::Ref<BonusTimer> BonusTimer::_instance;

BonusTimer::BonusTimer() { _instance = this; }

void BonusTimer::awake() {
  _instance = this;
  mWaitForBonus = gameObject().getComponent<WaitForBonus>();
  if (WaitForBonus* wait = mWaitForBonus.get()) {
    engine::Ref<BonusTimer> self(this);
    wait->_TimerUpdateCallBack.push_back([self](int s) {
      if (BonusTimer* me = self.get()) me->TimeUpdate(s);
    });
    wait->_WaitCompleteCallBack.push_back([self] {
      if (BonusTimer* me = self.get()) me->TimerComplete();
    });
    wait->_BonusDelivered.push_back([self] {
      if (BonusTimer* me = self.get()) me->OnBonusDelivered();
    });
  }
  BonusTimeSource::Install(this);
}

void BonusTimer::onDestroy() {
  // Clears the source only if it is still this object, so a newer timer that has installed itself
  // is left in place.
  if (BonusTimeSource::Installed() == this) BonusTimeSource::Install(nullptr);
}

float BonusTimer::RemainingTime() const {
  const WaitForBonus* wait = mWaitForBonus.get();
  return wait ? wait->_RemainingTime : 100000.0f;
}

// Negative input counts as 0. For 93784 seconds, one day (86400) leaves 7384, giving "1.02:03:04".
std::string BonusTimer::FormatDuration(int pSeconds) {
  if (pSeconds < 0) pSeconds = 0;
  const int days = pSeconds / 86400;
  const int hours = pSeconds / 3600 % 24, minutes = pSeconds / 60 % 60, seconds = pSeconds % 60;
  std::string hms = fmt::format("{:02}:{:02}:{:02}", hours, minutes, seconds);
  return days > 0 ? fmt::format("{}.{}", days, hms) : hms;
}

void BonusTimer::TimeUpdate(int pSeconds) {
  if (engine::Text* display = _TeTimeDisplay.get()) display->setText(FormatDuration(pSeconds));
  // A tick means the wait is still running, so a claim button left enabled is turned off again;
  // the screens are touched only by the hourly timer.
  if (!_isHourlyRewards) return;
  if (FreeCoinsScript* coins = FreeCoinsScript::instance.get())
    if (coins->ClaimEnabled()) coins->DisableClaimButton();
}

void BonusTimer::TimerComplete() {
  _IsTimeCompleted = true;
  if (!_isHourlyRewards) return;
  if (FreeCoinsScript* coins = FreeCoinsScript::instance.get()) coins->EnabledClaimButton();
  if (MainMenuScript* menu = MainMenuScript::instance.get()) menu->ClaimButtonState(true);
}

void BonusTimer::OnGiftCollected() {
  if (WaitForBonus* wait = mWaitForBonus.get()) wait->ReStartTimer();
  _IsTimeCompleted = false;
}
