/*
 * Keeps the installed time source in one function-local static.
 */
#include "screens/bonus_timer_source.h"

std::function<BonusTimeSource*()>& BonusTimeSource::Slot() {
  static std::function<BonusTimeSource*()> slot;
  return slot;
}

// The slot is tested first because calling an empty std::function throws.
BonusTimeSource* BonusTimeSource::Installed() { return Slot() ? Slot()() : nullptr; }
