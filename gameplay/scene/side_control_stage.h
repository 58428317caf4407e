// The stage of the scene as the level, mover and camera classes find it: weak references to
// the objects they move or switch (gameplay and menu cameras, shot controller, shooter model,
// success camera, basket pole) and the ball materials. One per scene, on the scene root.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/scene3d/material.h"
#include "engine/scene3d/texture.h"

#include <vector>

class SideControlStage : public engine::Component {
 public:
  static engine::Ref<SideControlStage> sInstance;
  SideControlStage();

  engine::ObjectRef userCamera;     // the gameplay camera (ObjectCollection._TrUserCamera)
  engine::ObjectRef controller;     // shot direction (ObjectCollection._TrController)
  engine::ObjectRef player;         // the shooter root (PlayerHandler, PlayerWalking)
  engine::ObjectRef playerModel;    // the shooter model (ObjectCollection._GoPlayer, the flick control's _AnimPlayer)
  engine::ObjectRef successCamera;  // ObjectCollection._PlayerSuccessCamera
  engine::ObjectRef movingCam;      // ObjectCollection._GoMovingCam
  engine::ObjectRef mainCam;        // ObjectCollection._GoMainCam
  engine::ObjectRef basketPole;     // ObjectCollection._TrMainBasketPole
  engine::ObjectRef goal;           // ObjectCollection._GoGoalObject
  engine::MaterialPtr basketBallMaterial;  // _MaBasketBall
  engine::MaterialPtr rendBallMaterial;    // _MaRendBall
  std::vector<engine::TexturePtr> ballTextures;  // _BallTextures

  // The stage of the scene in play, or null (logged once) when there is none.
  static SideControlStage* Get();
};
