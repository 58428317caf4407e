// LoadingCanvasScript: the screen "LoadingCanvas" (main manager, a plain GUIItemsManager) shown
// by the pause and game-over screens on the way to a restart or the menu; one second after it
// opens it has the hub reload the game scene.
#pragma once

#include "gui/gui_items_manager.h"

class LoadingCanvasScript : public GUIItemsManager {
 public:
  static constexpr double kReloadDelay = 1.0;

  void start() override;
};
