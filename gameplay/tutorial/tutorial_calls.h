// The calls the tutorial overlay makes into the game's other managers (game manager, flick
// control, gameplay screen, shooter placement). The scene binds each entry once those managers
// exist; an unbound call logs one line the first time and does nothing (reads give None / false),
// so the overlay still runs in a scene built without some manager.
#pragma once

#include <functional>

namespace engine {
class GameObject;
class World;
}  // namespace engine

struct TutorialCallHooks {
  // BBGameManager
  std::function<int()> gameState;         // _eGameState (eGameState value)
  std::function<void(int)> setGameState;  // _eGameState = (eGameState) value
  // A fresh copy of BBGameManager._TutorialPage under `parent`.
  std::function<engine::GameObject*(engine::World&, engine::GameObject* parent)> instantiateTutorialPage;
  // BBSideControlHandler.SetDotsState(show)
  std::function<void(bool)> setDotsState;
  // GamePlayScript: whether the gameplay screen exists, and OnEnable / OnDisableUIInteractions.
  std::function<bool()> gameplayScreenExists;
  std::function<void(bool)> setGameplayUIInteractions;
  // PlayerHandler.BasedOnPlayerSelection(playerNumber)
  std::function<void(int)> basedOnPlayerSelection;
};

namespace TutorialCalls {

TutorialCallHooks& hooks();
// Forgets every binding and the "not linked" notes (tests, scene reloads).
void reset();

int GameState();  // None (0) when unbound
void SetGameState(int eGameState);
// Unbound: a copy of the overlay's own prefab (TutorialPrefabName), when one is registered.
engine::GameObject* InstantiateTutorialPage(engine::World& world, engine::GameObject* parent);
void SetDotsState(bool show);
bool GameplayScreenExists();  // false when unbound
void SetGameplayUIInteractions(bool on);
void BasedOnPlayerSelection(int playerNumber);

}  // namespace TutorialCalls

// eGameState values as the hooks carry them.
namespace TutorialGameState {
inline constexpr int None = 0, GamePlay = 1, Pause = 2, Revive = 3, GameOver = 4;
}
