// What play asks of the shooter placement and the menu cameras (PlayerHandler,
// CameraMovement): the cheer and disappointment switch, the perks and ball materials applied
// at scene start, and the end of the menu fly-around.
#pragma once

#include "gameplay/shot/game_enums.h"
#include "gameplay/shot/hooks/hook_slot.h"

class ShotPlayerHook {
 public:
  virtual ~ShotPlayerHook() = default;
  // PlayerHandler.StartSuccessSadAnimation(show, state, gameState).
  virtual void StartSuccessSadAnimation(bool show, ePlayerState state, eGameState gameState) = 0;
  // PlayerHandler.PlayerUsage(), BallUsage(), SetBallMaterial().
  virtual void PlayerUsage() = 0;
  virtual void BallUsage() = 0;
  virtual void SetBallMaterial() = 0;
  // CameraMovement.StopMovingCam().
  virtual void StopMovingCam() = 0;

  static inline HookSlot<ShotPlayerHook> sCurrent{"PlayerHandler (ShotPlayerHook)"};
};

// PlayerHandler.StartSuccessSadAnimation through the hook; without one connected it sets the
// game state, switches the success camera and the shooter model and sets the shooter state
// itself, as the shooter placement would.
void StartSuccessSadAnimation(bool show, ePlayerState state, eGameState gameState);
