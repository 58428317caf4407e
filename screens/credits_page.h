// CreditsPage: the screen "CreditsPage" (popup manager) with the game's credits; "Back" and
// the back key return to the main menu.
#pragma once

#include "screens/hoop_screen.h"

class CreditsPage : public HoopScreen {
 public:
  void start() override;

 protected:
  void OnItem(const std::string& pName) override;
  void OnBack() override;

 private:
  void BackToMenu();
};
