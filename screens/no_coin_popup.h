// NoCoinPopup: the notice on the popup manager that the player cannot pay the revive; it
// removes itself 1.2 s after it opens.
#pragma once

#include "screens/hoop_screen.h"

class NoCoinPopup : public HoopScreen {
 public:
  static constexpr double kShownSeconds = 1.2;

  void awake() override;
  void start() override;
  void onDestroy() override;

 protected:
  void OnItem(const std::string&) override {}
};
