// The text refreshes DataHandler calls after every counter and coin set. GUIHandler derives
// from this and registers itself in sCurrent when it is created; until one is registered
// DataHandler logs once that counter texts are not refreshed.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

class CounterTextRefresh : public engine::Component {
 public:
  static engine::Ref<CounterTextRefresh> sCurrent;

  virtual void UpdateFiredText() = 0;
  virtual void UpdateGoalsText() = 0;
  virtual void UpdateWastageText() = 0;
  virtual void UpdateCombosText() = 0;
  virtual void UpdateBonusText() = 0;
  virtual void UpdateTimeRemainsText() = 0;
  virtual void UpdateBallsRemainingText() = 0;
  virtual void UpdateCurrentScoreText() = 0;
  virtual void UpdateCurrentCombosText() = 0;
  virtual void UpdateCoinsText() = 0;
};
