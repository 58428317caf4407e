// TapToPlay: the screen "TapToPlay" (main manager) between the menu's mode choice and play. It
// starts the gameplay music and the shooter's walk-in; a tap on "Tap To Play", the back key or
// the scene's LoadGameplay starts the game, once.
#pragma once

#include "gui/gui_items_manager_extended.h"

#include "engine/core/ref.h"

class TapToPlay : public GuiItemsManagerExtended {
 public:
  static engine::Ref<TapToPlay> instance;

  TapToPlay();

  void OnSelectedEvent(GUIItem* pItem) override;
  // Starts play (the first call only: a tap, the back key and the walk-in's arrival all lead here).
  void LoadGameplay();
  bool GameplayRequested() const { return mbGameplayRequested; }

  void start() override;
  void update() override;

 private:
  bool mbGameplayRequested = false;
};
