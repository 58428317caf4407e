/*
 * Connects the tutorial to the managers of the side-control scene. A contributor registered before
 * loading runs BuildTutorial, which settles the overlay's prefab name with the game manager,
 * registers the prefab and binds the call table. The bound functions look their manager up at each
 * call instead of holding a pointer, so a manager that appears later is found and one that has
 * gone gives a neutral result.
 */
#include "gameplay/tutorial/tutorial_scene.h"

#include "gameplay/levels/player_handler.h"
#include "gameplay/scene/side_control_scene.h"
#include "gameplay/shot/bb_game_manager.h"
#include "gameplay/shot/bb_side_control_handler.h"
#include "gameplay/shot/hooks/gameplay_screen_hook.h"
#include "gameplay/tutorial/tutorial_calls.h"
#include "gameplay/tutorial/tutorial_page.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

#include <string>

namespace {

void BindTutorialCalls() {
  // Clearing first drops bindings and notes left by an earlier scene, so a missing link is logged
  // afresh.
  TutorialCalls::reset();
  TutorialCallHooks& h = TutorialCalls::hooks();
  h.gameState = [] {
    BBGameManager* gm = BBGameManager::sInstance.get();
    return gm ? static_cast<int>(gm->_eGameState) : TutorialGameState::None;
  };
  h.setGameState = [](int s) {
    if (BBGameManager* gm = BBGameManager::sInstance.get()) gm->_eGameState = static_cast<eGameState>(s);
  };
  h.instantiateTutorialPage = [](engine::World& w, engine::GameObject* parent) -> engine::GameObject* {
    BBGameManager* gm = BBGameManager::sInstance.get();
    // The manager's own name wins when it has one; without a manager, or with an empty name, the
    // default prefab name is used.
    const std::string prefab = gm && !gm->_TutorialPage.empty() ? gm->_TutorialPage : TutorialPrefabName;
    return w.hasPrefab(prefab) ? w.instantiate(prefab, parent) : nullptr;
  };
  h.setDotsState = [](bool show) {
    if (BBSideControlHandler* control = BBSideControlHandler::sinstance.get()) control->SetDotsState(show);
  };
  h.gameplayScreenExists = [] { return GameplayScreenHook::sCurrent.Connected(); };
  h.setGameplayUIInteractions = [](bool on) {
    if (GameplayScreenHook* screen = GameplayScreenHook::sCurrent.Peek()) screen->SetUIInteractions(on);
  };
  // The shooter's perk, which hides his farthest trajectory dots again.
  h.basedOnPlayerSelection = [](int player) {
    if (PlayerHandler* placement = PlayerHandler::_sinstance.get()) placement->SetPlayer(player);
  };
}

}  // namespace

void BuildTutorial(engine::World& world, SideControlParts&) {
  // The overlay is registered under the name the game manager's _TutorialPage holds, so the
  // level loader's copy and every repeat come from the same template.
  BBGameManager* gm = BBGameManager::sInstance.get();
  if (gm && gm->_TutorialPage.empty()) gm->_TutorialPage = TutorialPrefabName;
  std::string error;
  // Registration stands first in the condition so that it runs even without a manager. The name
  // comparison is essential: an alias registered under TutorialPrefabName would replace the real
  // prefab and instantiate itself without end.
  if (RegisterTutorialPrefab(world, error) && gm && gm->_TutorialPage != TutorialPrefabName) {
    const std::string name = gm->_TutorialPage;
    world.registerPrefab(name, [](engine::World& w, engine::GameObject* parent) {
      return w.instantiate(TutorialPrefabName, parent);
    });
  }
  if (!gm) engine::log::info("Tutorial: no BBGameManager in the scene; the overlay uses its own prefab name");
  BindTutorialCalls();
}

void AddTutorialToSideControl() { addSideControlContributor(kTutorialContributorOrder, BuildTutorial); }
