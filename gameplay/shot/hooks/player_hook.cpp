#include "gameplay/shot/hooks/player_hook.h"

#include "engine/core/object.h"
#include "engine/scene3d/animation.h"
#include "engine/scene3d/camera.h"
#include "gameplay/shot/bb_game_manager.h"
#include "gameplay/shot/bb_side_control_handler.h"
#include "gameplay/shot/object_collection.h"

void StartSuccessSadAnimation(bool show, ePlayerState state, eGameState gameState) {
  if (ShotPlayerHook* player = ShotPlayerHook::sCurrent.Get()) {
    player->StartSuccessSadAnimation(show, state, gameState);
    return;
  }
  // Without the shooter placement the switch is done here, so that play still returns from
  // the cheer to the next shot.
  if (BBGameManager* gm = BBGameManager::sInstance.get()) gm->_eGameState = gameState;
  ObjectCollection* oc = ObjectCollection::instance.get();
  if (oc && oc->_PlayerSuccessCamera) oc->_PlayerSuccessCamera->gameObject().setActive(show);
  BBSideControlHandler* control = oc ? oc->_ScrSideControllHandler.get() : nullptr;
  if (!control) return;
  if (control->_AnimPlayer) control->_AnimPlayer->gameObject().setActive(!show);
  control->SetPlayerState(state);
}
