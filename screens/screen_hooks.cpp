/*
 * Chooses which object answers the screens' calls and supplies the base class's fallback answers.
 * Get returns the installed hooks if there are any, otherwise the file's own GameScreenHooks
 * object. A base method that is not overridden goes through NotConnected, which logs each name
 * once, and then returns a fixed value where one is needed. Screens therefore keep running with
 * partial hooks, but must cope with null managers and default values.
 */
#include "screens/screen_hooks.h"

#include "screens/game_screen_hooks.h"

#include "engine/core/log.h"

#include <set>
#include <string>

namespace {
// A plain pointer: the installer must keep the object alive until it installs something else or
// null.
ScreenHooks* gInstalled = nullptr;
// Exists for the whole run of the program, so Get always has something to refer to.
GameScreenHooks gGame;
}  // namespace

void ScreenHooks::Install(ScreenHooks* pHooks) { gInstalled = pHooks; }
ScreenHooks& ScreenHooks::Get() { return gInstalled ? *gInstalled : gGame; }
// False does not mean that calls go nowhere: Get then answers with gGame.
bool ScreenHooks::IsInstalled() { return gInstalled != nullptr; }

void ScreenHooks::NotConnected(const char* pWhat) {
  // Kept for the whole run and keyed by the text, so methods that pass the same text share one
  // warning. SiGameState and SetSiGameState, for example, produce a single line between them.
  static std::set<std::string> told;
  // insert reports true only when the text was not in the set yet.
  if (told.insert(pWhat).second) engine::log::warningf("Screens: {} is not connected", pWhat);
}

// The three manager calls return null here, so callers have to accept that.
ScreenManager* ScreenHooks::MainScreenManager() {
  NotConnected("GUIHandler._MainScreenManager");
  return nullptr;
}
ScreenManager* ScreenHooks::SubScreenManager() {
  NotConnected("GUIHandler._SubScreenManager");
  return nullptr;
}
ScreenManager* ScreenHooks::PopupScreenManager() {
  NotConnected("GUIHandler._PopupScreenManager");
  return nullptr;
}
// One text covers all the lists, so the warning does not tell which of them was asked for.
void ScreenHooks::RegisterText(eHubTextList, engine::Text*) { NotConnected("GUIHandler text lists"); }
void ScreenHooks::TextMoveing(engine::RectTransform*, engine::RectTransform*, float, int, int,
                              AnimationWithCurves_UI*, int) {
  NotConnected("GUIHandler.TextMoveing");
}
void ScreenHooks::OnGameOver(GuiItemsManagerExtended*) { NotConnected("GUIHandler.OnGameOver"); }
void ScreenHooks::DisplayLoadingScreen() { NotConnected("GUIHandler.DisplayLoadingScreen"); }
void ScreenHooks::SetStrPlayerLoadedForm(const std::string&) { NotConnected("GUIHandler._StrPlayerLoadedForm"); }
// The shops' LeaveShop treats an empty name as "ShopPage", so leaving still has a target.
std::string ScreenHooks::StrPlayerLoadedForm() {
  NotConnected("GUIHandler._StrPlayerLoadedForm");
  return {};
}

// 0 is the menu, so no mode counts as chosen.
int ScreenHooks::SiGameState() {
  NotConnected("BBGameManager._siGameState");
  return 0;
}
void ScreenHooks::SetSiGameState(int) { NotConnected("BBGameManager._siGameState"); }
void ScreenHooks::SetGameState(GameState) { NotConnected("BBGameManager._eGameState"); }
bool ScreenHooks::IsTimeAttack() {
  NotConnected("BBGameManager._eGameTypes");
  return false;
}
void ScreenHooks::SetPauseButtonsClicked() { NotConnected("BBGameManager._IsPauseButtonsClicked"); }
void ScreenHooks::OnGameRestartEvent() { NotConnected("BBGameManager.OnGameRestartEvent"); }
void ScreenHooks::OnGoToMainMenuEvent() { NotConnected("BBGameManager.OnGoToMainMenuEvent"); }
void ScreenHooks::OnResumeEvent() { NotConnected("BBGameManager.OnResumeEvent"); }
void ScreenHooks::OnStartGame() { NotConnected("BBGameManager.OnStartGame"); }
void ScreenHooks::SetShadow(float) { NotConnected("BBGameManager.SetShadow"); }

void ScreenHooks::SetModesInPause(bool) { NotConnected("GameModeHandler.IsInPause"); }
void ScreenHooks::AddTime(float) { NotConnected("GameModeHandler.AddTime"); }
void ScreenHooks::AddBalls(int) { NotConnected("GameModeHandler.AddBalls"); }
bool ScreenHooks::CoinsPageFromGameover() {
  NotConnected("GameModeHandler._bCoinsPAgeFromGameover");
  return true;  // its value from construction
}
void ScreenHooks::SetCoinsPageFromGameover(bool) { NotConnected("GameModeHandler._bCoinsPAgeFromGameover"); }
void ScreenHooks::LoadGameModes() { NotConnected("GameModeHandler.LoadGameModes"); }

void ScreenHooks::RestartInput() { NotConnected("BBSideControlHandler.RestartInput"); }
void ScreenHooks::ResetVelocity() { NotConnected("BBSideControlHandler.ResetVelocity"); }

void ScreenHooks::SetGameplayPauseButton(bool) { NotConnected("GamePlayScript._GoPauseButton"); }

void ScreenHooks::CountDownSelectionUses() { NotConnected("PlayerHandler uses"); }
void ScreenHooks::SetBallMaterial() { NotConnected("PlayerHandler.SetBallMaterial"); }
void ScreenHooks::ResetLevels() { NotConnected("LevelHandler.ResetLevels"); }

void ScreenHooks::PlayButtonClick() { NotConnected("SoundHandler.PlayOneShotClip"); }
void ScreenHooks::PlayMenuMusicIfNotPlaying() { NotConnected("SoundHandler.PlayBackGroundMusic"); }
// With 1 here and in MusicVolume, the settings sliders start at 1 instead of at zero.
float ScreenHooks::SoundVolume() {
  NotConnected("SoundHandler._SoundVolume");
  return 1;
}
float ScreenHooks::MusicVolume() {
  NotConnected("SoundHandler._MusicVolume");
  return 1;
}
void ScreenHooks::SetSoundVolume(float) { NotConnected("SoundHandler._SoundVolume"); }
void ScreenHooks::SetMusicVolume(float) { NotConnected("SoundHandler._MusicVolume"); }

void ScreenHooks::OpenURL(const std::string& pAddress) {
  NotConnected("opening web pages");
  // The warning above appears once, but the address is logged on every call.
  engine::log::infof("Open {}", pAddress);
}
