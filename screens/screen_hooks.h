// The calls the game's screens make into classes that live outside the screens folder and are
// connected when the game scene is set up: the HUD hub (its three screen managers, registered
// texts, coin flight, end-of-play routing and the scene reload), the game manager, the game
// modes, the flick control, the gameplay screen's pause button, the shooter and ball bookkeeping,
// the level packs, the sound manager and opening a web page. Unless other hooks are installed
// (tests do), the game scene's managers answer (GameScreenHooks); the base class's calls are
// no-ops that say once in the log what is missing.
#pragma once

#include <string>

class AnimationWithCurves_UI;
class GuiItemsManagerExtended;
class ScreenManager;

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

// The lists of canvas texts the hub keeps, one per displayed counter.
enum class eHubTextList {
  Coins,         // AddTextToList: the stored coins
  Goals,         // AddGoalsText
  Wastage,       // AddWastageText
  Fired,         // AddFiredText
  Combos,        // AddCombosText
  Bonus,         // AddBonusText
  CurrentScore,  // AddCurrentScoreText
};

class ScreenHooks {
 public:
  // BBGameManager's game states, by value.
  enum GameState : int { kNone = 0, kGamePlay = 1, kPause = 2, kRevive = 3, kGameOver = 4 };

  virtual ~ScreenHooks() = default;

  // ---- HUD hub (GUIHandler) ----
  virtual ScreenManager* MainScreenManager();
  virtual ScreenManager* SubScreenManager();
  virtual ScreenManager* PopupScreenManager();
  // Registers a text with the hub's list; the hub writes the counter's value into it at once.
  virtual void RegisterText(eHubTextList pList, engine::Text* pText);
  // The coin flight from one text to a coin counter, then the count-up to pTotalCoinsValue.
  virtual void TextMoveing(engine::RectTransform* mCurrentPosi, engine::RectTransform* mtargetposi, float pSpeed,
                           int pTotalCoinsValue, int pCurrentCoins, AnimationWithCurves_UI* pTextToAnimate,
                           int pCoinsAddingTime);
  // Declining the revive offer: game over, and from "Revive" to "Gameover" on that screen.
  virtual void OnGameOver(GuiItemsManagerExtended* pScreen);
  // The loading screen's reload of the game scene (only after a restart or go-to-menu event).
  virtual void DisplayLoadingScreen();
  // The screen the ball and shooter shops return to.
  virtual void SetStrPlayerLoadedForm(const std::string& pScreen);
  virtual std::string StrPlayerLoadedForm();

  // ---- game manager (BBGameManager) ----
  // The mode chosen in the menu, kept across scene reloads: 0 menu, 1 Arcade, 2 Time Attack.
  virtual int SiGameState();
  virtual void SetSiGameState(int pValue);
  virtual void SetGameState(GameState pState);
  // The game in play is a Time Attack game (else Arcade).
  virtual bool IsTimeAttack();
  virtual void SetPauseButtonsClicked();
  virtual void OnGameRestartEvent();
  virtual void OnGoToMainMenuEvent();
  virtual void OnResumeEvent();
  virtual void OnStartGame();
  virtual void SetShadow(float pStrength);

  // ---- game modes (GameModeHandler) ----
  virtual void SetModesInPause(bool pPaused);
  virtual void AddTime(float pSeconds);
  virtual void AddBalls(int pBalls);
  virtual bool CoinsPageFromGameover();
  virtual void SetCoinsPageFromGameover(bool pValue);
  virtual void LoadGameModes();

  // ---- flick control (BBSideControlHandler) ----
  virtual void RestartInput();
  virtual void ResetVelocity();

  // ---- gameplay screen (GamePlayScript) ----
  virtual void SetGameplayPauseButton(bool pShown);

  // ---- shooter and ball bookkeeping (PlayerHandler), level packs (LevelHandler) ----
  // One use less of the selected shooter and ball, then both selections re-applied.
  virtual void CountDownSelectionUses();
  virtual void SetBallMaterial();
  virtual void ResetLevels();

  // ---- sound manager (SoundHandler) ----
  virtual void PlayButtonClick();
  // The menu track, unless the music source already plays it.
  virtual void PlayMenuMusicIfNotPlaying();
  virtual float SoundVolume();
  virtual float MusicVolume();
  // Stores the volume and sets the live source's volume at once.
  virtual void SetSoundVolume(float pValue);
  virtual void SetMusicVolume(float pValue);

  // ---- platform ----
  virtual void OpenURL(const std::string& pAddress);

  // The installed hooks (not owned); null uninstalls.
  static void Install(ScreenHooks* pHooks);
  // The installed hooks, or the game scene's.
  static ScreenHooks& Get();
  static bool IsInstalled();

 protected:
  // Writes "Screens: <what> is not connected" once per name.
  static void NotConnected(const char* pWhat);
};
