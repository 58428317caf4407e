// The calls the level, mover, shooter-placement and camera classes make into the game's
// other managers (game manager, flick control, game mode, gameplay screen, tap-to-play,
// sound). Each goes to the manager's current instance; a manager missing from the scene is
// logged once and the call does nothing, so a scene built without it still runs. A binding
// in hooks() takes the place of the manager (tools and tests that watch the calls).
#pragma once

#include <functional>

namespace engine {
class GameObject;
}

struct GameCallHooks {
  // BBGameManager
  std::function<int()> siGameState;                 // _siGameState: 0 menu, 1 Arcade, 2 Time Attack
  std::function<void(int)> setGameState;            // _eGameState = (eGameState) value
  std::function<void()> onStartGame;                // OnStartGame()
  std::function<void()> poleRotationsWhileLoadingLevel;  // PolerotaionsWhileLoadingLevel()
  std::function<engine::GameObject*()> instantiateTutorialPage;  // a copy of _TutorialPage
  std::function<engine::GameObject*()> instantiateFiringBall;    // a copy of _GoBallFiring
  // BBSideControlHandler
  std::function<void()> resetDots;                  // ResetDots()
  std::function<void(int)> showSpheresInPath;       // ShowSpheresInPath(n)
  std::function<void(int)> setPlayerState;          // SetPlayerState((ePlayerState) value)
  // GameModeHandler / GamePlayScript
  std::function<bool()> isInPause;                  // GameModeHandler.IsInPause
  std::function<void(float)> addTime;               // GameModeHandler.AddTime
  std::function<void(int)> addBalls;                // GameModeHandler.AddBalls
  // SetQuickBar(true), SetQuickShotBarValue(bar, 1), FillBarAccleration(bar, 1, 10)
  std::function<void()> startQuickShotWindow;
  // TapToPlay.LoadGameplay (the walk-in's arrival starts play as the button does)
  std::function<void()> loadGameplayFromTapToPlay;
  // SoundHandler: HandBlock
  std::function<void()> playHandBlock;
};

namespace GameCalls {

GameCallHooks& hooks();
// Forgets every binding (tests) and the "not linked" notes.
void reset();

int SiGameState();  // 0 when unbound
void SetGameState(int eGameState);
void OnStartGame();
void PolerotaionsWhileLoadingLevel();
engine::GameObject* InstantiateTutorialPage();  // null when unbound
engine::GameObject* InstantiateFiringBall();    // null when unbound
void ResetDots();
void ShowSpheresInPath(int n);
void SetPlayerState(int ePlayerState);
bool IsInPause();  // false when unbound
void AddTime(float seconds);
void AddBalls(int balls);
void StartQuickShotWindow();
void LoadGameplayFromTapToPlay();
void PlayHandBlock();
// The tap-to-play screen has already started play (a tap during the walk-in).
bool PlayStartedByTap();

}  // namespace GameCalls

// eGameState values (the game manager's enumeration) used through SetGameState.
namespace GameStateValue {
inline constexpr int None = 0, GamePlay = 1, Pause = 2, Revive = 3, GameOver = 4;
}
// ePlayerState values (the flick control's enumeration) used through SetPlayerState.
namespace PlayerStateValue {
inline constexpr int Tap = 0, Happy = 6, Sad = 7;
}
