// CurrentSelectionScript: the screen "CurrentSelection" (sub manager) showing the chosen shooter
// and ball before play (the real models, in the template's model views, built with the items in
// use each time the screen opens): change either in its shop, go on to "TapToPlay", or back to
// the menu.
#pragma once

#include "screens/hoop_screen.h"

class CurrentSelectionScript : public HoopScreen {
 public:
  void start() override;
  // Scene-bound: the game modes load the chosen mode.
  void CallGameplay();

 protected:
  void OnItem(const std::string& pName) override;
  void OnBack() override;
};
