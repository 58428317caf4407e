/*
 * Carries calls from level code to the game's managers, each to a bound hook or to the manager's
 * current instance. A forwarded call tries its hook first and returns at once, so a binding
 * replaces the manager and never runs beside it. Without a hook, helpers look the instance up,
 * note its absence and hand back null, which the caller takes as a reason to do nothing. Bindings
 * and the names already noted live in two statics that last for the whole program until reset()
 * clears both.
 */
#include "gameplay/levels/game_calls.h"

#include "gameplay/hud/game_play_script.h"
#include "gameplay/hud/tap_to_play.h"
#include "gameplay/modes/game_mode_handler.h"
#include "gameplay/shot/bb_game_manager.h"
#include "gameplay/shot/bb_side_control_handler.h"
#include "gameplay/sound/sound_handler.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

#include <set>
#include <string>

namespace GameCalls {
namespace {

// Built on first use, so another file may bind hooks during its own static initialisation without
// depending on the order in which files are initialised.
GameCallHooks& Storage() {
  static GameCallHooks h;
  return h;
}

std::set<std::string>& Noted() {
  static std::set<std::string> s;
  return s;
}

// insert().second is true just for a name not yet in the set, so a call repeated every frame warns
// once until reset() empties the set.
void NoteMissing(const char* what) {
  if (Noted().insert(what).second) engine::log::warningf("{} is not in this scene; the call is skipped", what);
}

BBGameManager* Manager() {
  if (BBGameManager* gm = BBGameManager::sInstance.get()) return gm;
  NoteMissing("BBGameManager");
  return nullptr;
}

BBSideControlHandler* Flick() {
  if (BBSideControlHandler* f = BBSideControlHandler::sinstance.get()) return f;
  NoteMissing("BBSideControlHandler");
  return nullptr;
}

GameModeHandler* Mode() {
  if (GameModeHandler* m = GameModeHandler::_instance.get()) return m;
  NoteMissing("GameModeHandler");
  return nullptr;
}

// Manager() is tried before the name, so an absent game manager is reported as itself and not as
// an absent template. The text in what goes to the log alone; it plays no part in finding the
// prefab.
engine::GameObject* InstantiateTemplate(const std::string& prefab, const char* what) {
  BBGameManager* gm = Manager();
  if (!gm) return nullptr;
  if (prefab.empty() || !gm->world().hasPrefab(prefab)) {
    NoteMissing(what);
    return nullptr;
  }
  return gm->world().instantiate(prefab);
}

}  // namespace

GameCallHooks& hooks() { return Storage(); }

void reset() {
  Storage() = GameCallHooks{};
  Noted().clear();
}

// Reads a static member, so it answers without an instance in the scene and notes nothing.
int SiGameState() {
  if (Storage().siGameState) return Storage().siGameState();
  return BBGameManager::_siGameState;
}

void SetGameState(int s) {
  if (Storage().setGameState) return Storage().setGameState(s);
  if (BBGameManager* gm = Manager()) gm->_eGameState = static_cast<eGameState>(s);
}

void OnStartGame() {
  if (Storage().onStartGame) return Storage().onStartGame();
  if (BBGameManager* gm = Manager()) gm->OnStartGame();
}

void PolerotaionsWhileLoadingLevel() {
  if (Storage().poleRotationsWhileLoadingLevel) return Storage().poleRotationsWhileLoadingLevel();
  if (BBGameManager* gm = Manager()) gm->PolerotaionsWhileLoadingLevel();
}

engine::GameObject* InstantiateTutorialPage() {
  if (Storage().instantiateTutorialPage) return Storage().instantiateTutorialPage();
  // Looks at the instance directly instead of through Manager(): with no manager the name is
  // empty, and InstantiateTemplate does the reporting.
  BBGameManager* gm = BBGameManager::sInstance.get();
  return InstantiateTemplate(gm ? gm->_TutorialPage : std::string(), "BBGameManager._TutorialPage");
}

engine::GameObject* InstantiateFiringBall() {
  if (Storage().instantiateFiringBall) return Storage().instantiateFiringBall();
  BBGameManager* gm = BBGameManager::sInstance.get();
  return InstantiateTemplate(gm ? gm->_GoBallFiring : std::string(), "BBGameManager._GoBallFiring");
}

void ResetDots() {
  if (Storage().resetDots) return Storage().resetDots();
  if (BBSideControlHandler* f = Flick()) f->ResetDots();
}

void ShowSpheresInPath(int n) {
  if (Storage().showSpheresInPath) return Storage().showSpheresInPath(n);
  if (BBSideControlHandler* f = Flick()) f->ShowSpheresInPath(n);
}

void SetPlayerState(int s) {
  if (Storage().setPlayerState) return Storage().setPlayerState(s);
  if (BBSideControlHandler* f = Flick()) f->SetPlayerState(static_cast<ePlayerState>(s));
}

// With no mode handler the game counts as not paused, and nothing is logged.
bool IsInPause() {
  if (Storage().isInPause) return Storage().isInPause();
  GameModeHandler* m = GameModeHandler::_instance.get();
  return m && m->IsInPause;
}

void AddTime(float s) {
  if (Storage().addTime) return Storage().addTime(s);
  if (GameModeHandler* m = Mode()) m->AddTime(s);
}

void AddBalls(int n) {
  if (Storage().addBalls) return Storage().addBalls(n);
  if (GameModeHandler* m = Mode()) m->AddBalls(n);
}

void StartQuickShotWindow() {
  if (Storage().startQuickShotWindow) return Storage().startQuickShotWindow();
  GamePlayScript* screen = GamePlayScript::_sInstance.get();
  if (!screen) {
    NoteMissing("GamePlayScript (quick-shot bar)");
    return;
  }
  // The screen holds the bar image and the mode handler fills it, so the quick shot needs both;
  // the bar is switched on before the handler receives its image.
  screen->SetQuickBar(true);
  if (GameModeHandler* m = Mode()) {
    engine::Image* bar = screen->_ImgFillBarImage.get();
    m->SetQuickShotBarValue(bar, 1);
    m->FillBarAccleration(bar, 1, 10);
  }
}

void LoadGameplayFromTapToPlay() {
  if (Storage().loadGameplayFromTapToPlay) return Storage().loadGameplayFromTapToPlay();
  if (TapToPlay* tap = TapToPlay::instance.get())
    tap->LoadGameplay();
  else
    NoteMissing("TapToPlay");
}

void PlayHandBlock() {
  if (Storage().playHandBlock) return Storage().playHandBlock();
  if (SoundHandler* sound = SoundHandler::instance.get())
    sound->PlayOneShotClip(ePlayClip::HandBlock);
  else
    NoteMissing("SoundHandler");
}

// Has no hook: it asks the screen itself, and an absent screen counts as play not yet started.
bool PlayStartedByTap() {
  TapToPlay* tap = TapToPlay::instance.get();
  return tap && tap->GameplayRequested();
}

}  // namespace GameCalls
