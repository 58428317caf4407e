/*
 * Routes the buttons of the selection screen to a shop, to play or to the main menu. Each route is
 * one Leave call that names the next screen and its manager.
 */
#include "screens/current_selection_script.h"

#include "screens/screen_hooks.h"

void CurrentSelectionScript::start() { BeginEntry(nullptr); }

void CurrentSelectionScript::CallGameplay() { Hooks().LoadGameModes(); }

void CurrentSelectionScript::OnItem(const std::string& pName) {
  ScreenHooks& hooks = Hooks();
  if (pName == "Player_Change") {
    // Set before leaving, so the shop can already find where the player came from.
    hooks.SetStrPlayerLoadedForm("CurrentSelection");
    Leave("PlayerShop", hooks.SubScreenManager(), 0, false);
  } else if (pName == "Ball_Change") {
    hooks.SetStrPlayerLoadedForm("CurrentSelection");
    Leave("BallsSelection", hooks.SubScreenManager(), 0, false);
  } else if (pName == "Next") {
    Leave("TapToPlay", hooks.MainScreenManager(), 0, false);
    AnalyticsEvent("GamePlay_OnGameStart_Play");
  } else if (pName == "Back") {
    Leave("MainMenu_Android", hooks.MainScreenManager(), 0, false);
  }
}

// Does the same as the "Back" button, but only while the buttons are interactable.
void CurrentSelectionScript::OnBack() {
  if (_IsButtonInteractable) Leave("MainMenu_Android", Hooks().MainScreenManager(), 0, false);
}
