#include "gameplay/levels/game_calls.h"

#include "engine/core/log.h"

#include <set>
#include <string>

namespace GameCalls {
namespace {

GameCallHooks& Storage() {
  static GameCallHooks h;
  return h;
}

std::set<std::string>& Noted() {
  static std::set<std::string> s;
  return s;
}

void NoteMissing(const char* what) {
  if (Noted().insert(what).second) engine::log::warningf("{} is not linked in this scene; the call is skipped", what);
}

template <typename Fn, typename... Args>
void Call(const Fn& fn, const char* what, Args&&... args) {
  if (fn)
    fn(std::forward<Args>(args)...);
  else
    NoteMissing(what);
}

}  // namespace

GameCallHooks& hooks() { return Storage(); }

void reset() {
  Storage() = GameCallHooks{};
  Noted().clear();
}

int SiGameState() {
  if (Storage().siGameState) return Storage().siGameState();
  NoteMissing("BBGameManager._siGameState");
  return 0;
}

void SetGameState(int s) { Call(Storage().setGameState, "BBGameManager._eGameState", s); }
void OnStartGame() { Call(Storage().onStartGame, "BBGameManager.OnStartGame"); }
void PolerotaionsWhileLoadingLevel() {
  Call(Storage().poleRotationsWhileLoadingLevel, "BBGameManager.PolerotaionsWhileLoadingLevel");
}

engine::GameObject* InstantiateTutorialPage() {
  if (Storage().instantiateTutorialPage) return Storage().instantiateTutorialPage();
  NoteMissing("BBGameManager._TutorialPage");
  return nullptr;
}

engine::GameObject* InstantiateFiringBall() {
  if (Storage().instantiateFiringBall) return Storage().instantiateFiringBall();
  NoteMissing("BBGameManager._GoBallFiring");
  return nullptr;
}

void ResetDots() { Call(Storage().resetDots, "BBSideControlHandler.ResetDots"); }
void ShowSpheresInPath(int n) { Call(Storage().showSpheresInPath, "BBSideControlHandler.ShowSpheresInPath", n); }
void SetPlayerState(int s) { Call(Storage().setPlayerState, "BBSideControlHandler.SetPlayerState", s); }

bool IsInPause() {
  if (Storage().isInPause) return Storage().isInPause();
  NoteMissing("GameModeHandler.IsInPause");
  return false;
}

void AddTime(float s) { Call(Storage().addTime, "GameModeHandler.AddTime", s); }
void AddBalls(int n) { Call(Storage().addBalls, "GameModeHandler.AddBalls", n); }
void StartQuickShotWindow() { Call(Storage().startQuickShotWindow, "GameModeHandler quick-shot window"); }
void LoadGameplayFromTapToPlay() { Call(Storage().loadGameplayFromTapToPlay, "TapToPlay.LoadGameplay"); }
void PlayHandBlock() { Call(Storage().playHandBlock, "SoundHandler HandBlock"); }

}  // namespace GameCalls
