// GameScreenHooks: the screen hooks as the game scene answers them, through the scene's own
// managers (GUIHandler, BBGameManager, GameModeHandler, BBSideControlHandler, GamePlayScript,
// PlayerHandler, LevelHandler, SoundHandler). It is what the screens use while no other hooks
// are installed; a manager missing from the scene makes its calls log once and do nothing.
#pragma once

#include "screens/screen_hooks.h"

class GameScreenHooks : public ScreenHooks {
 public:
  ScreenManager* MainScreenManager() override;
  ScreenManager* SubScreenManager() override;
  ScreenManager* PopupScreenManager() override;
  void RegisterText(eHubTextList pList, engine::Text* pText) override;
  void TextMoveing(engine::RectTransform* mCurrentPosi, engine::RectTransform* mtargetposi, float pSpeed,
                   int pTotalCoinsValue, int pCurrentCoins, AnimationWithCurves_UI* pTextToAnimate,
                   int pCoinsAddingTime) override;
  void OnGameOver(GuiItemsManagerExtended* pScreen) override;
  void DisplayLoadingScreen() override;
  void SetStrPlayerLoadedForm(const std::string& pScreen) override;
  std::string StrPlayerLoadedForm() override;

  int SiGameState() override;
  void SetSiGameState(int pValue) override;
  void SetGameState(GameState pState) override;
  bool IsTimeAttack() override;
  void SetPauseButtonsClicked() override;
  void OnGameRestartEvent() override;
  void OnGoToMainMenuEvent() override;
  void OnResumeEvent() override;
  void OnStartGame() override;
  void SetShadow(float pStrength) override;

  void SetModesInPause(bool pPaused) override;
  void AddTime(float pSeconds) override;
  void AddBalls(int pBalls) override;
  bool CoinsPageFromGameover() override;
  void SetCoinsPageFromGameover(bool pValue) override;
  void LoadGameModes() override;

  void RestartInput() override;
  void ResetVelocity() override;
  void SetGameplayPauseButton(bool pShown) override;

  void CountDownSelectionUses() override;
  void SetBallMaterial() override;
  void ResetLevels() override;

  void PlayButtonClick() override;
  void PlayMenuMusicIfNotPlaying() override;
  float SoundVolume() override;
  float MusicVolume() override;
  void SetSoundVolume(float pValue) override;
  void SetMusicVolume(float pValue) override;
  void OpenURL(const std::string& pAddress) override;
};
