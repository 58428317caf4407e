/*
 * Puts play on hold behind the pause screen and leads out of it by one of three ways. On start it
 * hides the gameplay pause button, marks the modes as paused and disables the gameplay screen.
 * Resume clears the pause mark and brings the button back, while Restart and GoToMainMenu go
 * through "LoadingCanvas" and reactivate the background ads.
 */
#include "screens/game_pause.h"

#include "screens/screen_hooks.h"

#include "gui/screen_manager.h"

const ScreenFields<GamePause>& GamePause::Fields() {
  static const ScreenFields<GamePause> fields = [] {
    ScreenFields<GamePause> f;
    f.ref("_TeTotalBalls", &GamePause::_TeTotalBalls)
        .ref("_TeWastedBalls", &GamePause::_TeWastedBalls)
        .ref("_TeBasket", &GamePause::_TeBasket)
        .ref("_TeCombos", &GamePause::_TeCombos)
        .ref("_Tebonus", &GamePause::_Tebonus);
    return f;
  }();
  return fields;
}

void GamePause::start() {
  ScreenHooks& hooks = Hooks();
  hooks.SetGameplayPauseButton(false);
  BeginEntry(nullptr);
  hooks.SetModesInPause(true);
  AnalyticsScreen("PauseScreen");
  // The counters are not written here: each text is handed to the hub's list for its kind.
  RegisterHubText(eHubTextList::Fired, _TeTotalBalls.get());
  RegisterHubText(eHubTextList::Wastage, _TeWastedBalls.get());
  RegisterHubText(eHubTextList::Goals, _TeBasket.get());
  RegisterHubText(eHubTextList::Combos, _TeCombos.get());
  RegisterHubText(eHubTextList::Bonus, _Tebonus.get());
  // Either the manager or the gameplay screen may be absent; then there is nothing to disable.
  if (ScreenManager* main = hooks.MainScreenManager())
    if (GUIItemsManager* gameplay = main->GetGUIItemManagerWithName("Gameplay")) gameplay->SetEnable(false);
  SetBackGroundAds(eEXTERNAL_BackGround_FullAds::Activate);
}

void GamePause::OnItem(const std::string& pName) {
  // Any pause button pressed: coming back from the background must not reopen the pause.
  if (pName == "Continue") {
    Hooks().SetPauseButtonsClicked();
    Resume();
  } else if (pName == "Restart") {
    Hooks().SetPauseButtonsClicked();
    Restart();
  } else if (pName == "Mainmenu") {
    Hooks().SetPauseButtonsClicked();
    GoToMainMenu();
  }
}

// The back key counts as a pause button too, so it sets the same mark before resuming.
void GamePause::OnBack() {
  Hooks().SetPauseButtonsClicked();
  Resume();
}

// No next screen is named, because the gameplay screen is still loaded underneath.
void GamePause::Resume() {
  ScreenHooks& hooks = Hooks();
  Leave("", OwnManager(), 0, true);
  hooks.RestartInput();
  hooks.OnResumeEvent();
  hooks.SetModesInPause(false);
  hooks.SetGameplayPauseButton(true);
}

void GamePause::Restart() {
  ScreenHooks& hooks = Hooks();
  Leave("LoadingCanvas", hooks.MainScreenManager(), 1, true);
  hooks.RestartInput();
  hooks.OnGameRestartEvent();
  ReactivateBackGroundAds();
  AnalyticsEvent("GamePlay_OnGameStart_PauseRetry");
}

// The event is raised before Leave here, the reverse of the order in Restart.
void GamePause::GoToMainMenu() {
  ScreenHooks& hooks = Hooks();
  hooks.OnGoToMainMenuEvent();
  Leave("LoadingCanvas", hooks.MainScreenManager(), 1, true);
  ReactivateBackGroundAds();
}
