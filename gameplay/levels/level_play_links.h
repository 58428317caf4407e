// Connects the level loader, shooter placement, menu camera and basket mover to the play
// classes that call them through hooks (the game manager, the ball handler, the game modes,
// the tap-to-play screen, the aiming bot). One per scene; the connections end with it.
#pragma once

#include "gameplay/shot/hooks/basket_motion_hook.h"
#include "gameplay/shot/hooks/level_hook.h"
#include "gameplay/shot/hooks/player_hook.h"

#include "engine/core/component.h"

class LevelPlayLinks : public engine::Component, public ShotLevelHook, public ShotPlayerHook, public BasketMotionHook {
 public:
  // Connects every hook; call once the scene's components are all in.
  void Connect();

  // ShotLevelHook
  bool IsLevelEditMode() override;
  void LoadLevels() override;
  void DestroyLoadedPack() override;
  void RestartLevel() override;
  bool LoadNextLevel() override;
  int CurrentLevel() override;
  std::string CurrentPack() override;
  // ShotPlayerHook
  void StartSuccessSadAnimation(bool show, ePlayerState state, eGameState gameState) override;
  void PlayerUsage() override;
  void BallUsage() override;
  void SetBallMaterial() override;
  void StopMovingCam() override;
  // BasketMotionHook
  engine::GameObject* MovedObject() override;
  bool PoseAt(double gameTime, engine::Vec3& position, engine::Quat& rotation) override;
};
