/*
 * Routes the tutorial's calls to whatever functions the scene has put into one shared table. A
 * call first looks for its entry and forwards to it if it is set; otherwise it notes the gap once
 * and falls back to a neutral result. The table and the record of noted gaps are process-wide, so
 * they outlast a scene until reset clears both.
 */
#include "gameplay/tutorial/tutorial_calls.h"

#include "gameplay/tutorial/tutorial_page.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

#include <set>
#include <string>

namespace {

TutorialCallHooks gHooks;
std::set<std::string> gToldUnbound;

// The insert succeeds only for a label not seen since the last reset. Reading and writing the game
// state share a label, so together they log one line.
void Unbound(const char* what) {
  if (gToldUnbound.insert(what).second) engine::log::infof("Tutorial: {} is not linked; the call does nothing", what);
}

}  // namespace

namespace TutorialCalls {

TutorialCallHooks& hooks() { return gHooks; }

void reset() {
  gHooks = TutorialCallHooks{};
  gToldUnbound.clear();
}

int GameState() {
  if (gHooks.gameState) return gHooks.gameState();
  Unbound("BBGameManager._eGameState");
  return TutorialGameState::None;
}

void SetGameState(int v) {
  if (gHooks.setGameState) gHooks.setGameState(v);
  else Unbound("BBGameManager._eGameState");
}

engine::GameObject* InstantiateTutorialPage(engine::World& world, engine::GameObject* parent) {
  // A bound hook has the final word: if it returns null, the fallback below is not tried.
  if (gHooks.instantiateTutorialPage) return gHooks.instantiateTutorialPage(world, parent);
  Unbound("BBGameManager._TutorialPage");
  // The same overlay as the game manager's template, so the lesson still repeats.
  if (world.hasPrefab(TutorialPrefabName)) return world.instantiate(TutorialPrefabName, parent);
  return nullptr;
}

void SetDotsState(bool show) {
  if (gHooks.setDotsState) gHooks.setDotsState(show);
  else Unbound("BBSideControlHandler.SetDotsState");
}

bool GameplayScreenExists() {
  if (gHooks.gameplayScreenExists) return gHooks.gameplayScreenExists();
  Unbound("GamePlayScript");
  return false;
}

void SetGameplayUIInteractions(bool on) {
  if (gHooks.setGameplayUIInteractions) gHooks.setGameplayUIInteractions(on);
  else Unbound("GamePlayScript UI interactions");
}

void BasedOnPlayerSelection(int playerNumber) {
  if (gHooks.basedOnPlayerSelection) gHooks.basedOnPlayerSelection(playerNumber);
  else Unbound("PlayerHandler.BasedOnPlayerSelection");
}

}  // namespace TutorialCalls
