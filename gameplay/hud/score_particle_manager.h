// ScoreParticleManager: the class of the short pop-ups on the popup manager ("ScoreParticle" a
// goal, "GoalMiss" a miss, "Bonus_Popup" a bonus shot, "TimeOut" the clock ran out). Each hands
// its texts to the HUD hub for the scoring to fill, plays its entry, leaves after 1 s, and applies
// the goal to the score when it closes.
#pragma once

#include "gui/gui_items_manager_extended.h"

#include "engine/core/ref.h"
#include "engine/ui/text.h"

class ScoreParticleManager : public GuiItemsManagerExtended {
 public:
  // Seconds a pop-up stays before its exit.
  static constexpr double kShowSeconds = 1.0;

  // Template fields; a pop-up may leave any of them out.
  engine::Ref<engine::Text> _ScoreText, _CombosText, _BallsAddedText, _TeBallsAdded, _ParticleText,
      _TeQuickShotBonusText, _TeQuickShotBonusValue, _TeMiddleText, _TeMiddleValue, _TeMiddleBallValue, _CoinsText;

  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  void Exit();
  // The breakdown rows the scoring filled move up into the first rows, in their order, the coins
  // line with its row, and the card gives up the height of the rows left empty: no blank band.
  void StackFilledRows();
};
