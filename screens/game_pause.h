// GamePause: the screen "Pause" (sub manager) shown over the gameplay screen, which stays
// loaded and disabled under it: the shot counters of the game so far, and continue, restart or
// go to the main menu.
#pragma once

#include "screens/hoop_screen.h"
#include "screens/screen_fields.h"

#include "engine/ui/text.h"

class GamePause : public HoopScreen {
 public:
  engine::Ref<engine::Text> _TeTotalBalls;
  engine::Ref<engine::Text> _TeWastedBalls;
  engine::Ref<engine::Text> _TeBasket;
  engine::Ref<engine::Text> _TeCombos;
  engine::Ref<engine::Text> _Tebonus;

  static const ScreenFields<GamePause>& Fields();

  void start() override;

 protected:
  void OnItem(const std::string& pName) override;
  void OnBack() override;

 private:
  void Resume();
  void Restart();
  void GoToMainMenu();
};
