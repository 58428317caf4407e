// The calls the HUD hub, the play screens and the sound manager make into the game's other
// managers (game manager, game modes, flick control, object registry, walk-in). Each manager
// binds its entries when its scene component is created; an unbound call logs one line the
// first time and does nothing (reads give 0 / false), so a scene without some manager still runs.
#pragma once

#include <functional>

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

struct HudCallHooks {
  // BBGameManager
  std::function<int()> gameState;                    // _eGameState (eGameState value)
  std::function<void(int)> setGameState;             // _eGameState = (eGameState) value
  std::function<int()> gameTypes;                    // _eGameTypes: 0 Arcade, 1 TimeAttack
  std::function<int()> siGameState;                  // static _siGameState: 0 menu, 1 Arcade, 2 Time Attack
  std::function<void(bool)> setPauseButtonsClicked;  // _IsPauseButtonsClicked = value
  std::function<void()> playedWithAllCharacters;     // PlayedWithAllCharacters()
  std::function<void()> onPauesEvent;                // OnPauesEvent()
  // BBSideControlHandler
  std::function<void()> idleShooterAndStopClips;     // shooter state Idle, the shooter's clips stopped
  std::function<void(bool)> setInputOnPauseButton;   // _IsInputOnPauseButton = value
  // GameModeHandler
  std::function<bool()> isScoreAdded;                // _bIsScoreAdded
  std::function<void(bool)> setScoreAdded;           // _bIsScoreAdded = value
  std::function<void(float)> setRefTime;             // _fRefTime = value
  std::function<bool()> isInPause;                   // IsInPause
  std::function<void()> resetComboWastageFiredBallsInfo;
  std::function<void(engine::Image*, int)> setQuickShotBarValue;
  std::function<void(engine::Image*, float, float)> fillBarAccleration;
  std::function<void(engine::Text*)> scoreUpdate;    // ScoreUpdate(text) as a score pop-up opens
  std::function<void()> updateScore;                 // UpdateScore() as it closes
  std::function<void()> loadLevelOnTapToPlay;        // LoadLevelOnTapToPlay()
  // ObjectCollection: _MaBallFadeOut gets _BallTextures[ballNumber]
  std::function<void(int)> setBallFadeOutTexture;
  // CameraMovement._mPlayer: enable its PlayerWalking
  std::function<void()> enablePlayerWalking;
  // ParticleHandler._GoRingFlame (the object whose audio source carries the fire loop)
  std::function<engine::GameObject*()> ringFlame;
};

namespace HudCalls {

HudCallHooks& hooks();
// Forgets every binding (tests) and the "not linked" notes.
void reset();

int GameState();  // 0 (None) when unbound
void SetGameState(int eGameState);
int GameTypes();    // 0 (Arcade) when unbound
int SiGameState();  // 0 when unbound
void SetPauseButtonsClicked(bool value);
void PlayedWithAllCharacters();
void OnPauesEvent();
void IdleShooterAndStopClips();
void SetInputOnPauseButton(bool value);
bool IsScoreAdded();  // false when unbound
void SetScoreAdded(bool value);
void SetRefTime(float seconds);
bool IsInPause();  // false when unbound
void ResetComboWastageFiredBallsInfo();
void SetQuickShotBarValue(engine::Image* bar, int value);
void FillBarAccleration(engine::Image* bar, float target, float speed);
void ScoreUpdate(engine::Text* text);
void UpdateScore();
void LoadLevelOnTapToPlay();
void SetBallFadeOutTexture(int ballNumber);
void EnablePlayerWalking();
engine::GameObject* RingFlame();  // null when unbound

}  // namespace HudCalls

// eGameState and eGameTypes values as the hooks carry them.
namespace HudGameState {
inline constexpr int None = 0, GamePlay = 1, Pause = 2, Revive = 3, GameOver = 4;
}
namespace HudGameType {
inline constexpr int Arcade = 0, TimeAttack = 1;
}
