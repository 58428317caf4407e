// The scene's registry of shared objects (cameras, basket pole, shooter, materials, textures,
// the flick control), reached through ObjectCollection::instance; it also re-skins the models
// DataHandler keeps with the selected shooter's materials and ball's texture.
#pragma once

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/scene3d/material.h"
#include "engine/scene3d/texture.h"
#include "gameplay/skin_source.h"

#include <vector>

namespace engine {
class Animation;
class Camera;
}  // namespace engine

class BBSideControlHandler;

// The two materials of one shooter.
struct PlayerMaterials {
  engine::MaterialPtr _Player;     // the body
  engine::MaterialPtr _hairBoots;  // hair and both boots
};

class ObjectCollection : public SkinSource {
 public:
  static engine::Ref<ObjectCollection> instance;

  ObjectCollection();

  // Objects whose transforms the code uses are held as the objects themselves.
  engine::ObjectRef _TrController;       // its forward is the shot's forward
  engine::ObjectRef _TrUserCamera;       // the gameplay camera
  engine::ObjectRef _TrMainBasketPole;   // local pose recorded at start, restored per level
  engine::ObjectRef _GoClothCollider;    // the net reacts to it; follows the current ball
  engine::ObjectRef _GoMovingCam;        // menu fly-around
  engine::ObjectRef _GoMainCam;
  engine::Ref<BBSideControlHandler> _ScrSideControllHandler;
  engine::ObjectRef _GoGoalObject;       // its screen position decides the shooter's side
  engine::Ref<engine::Camera> _UICamera;
  std::vector<PlayerMaterials> _ListPlayerMaterial;  // by shooter number
  engine::ObjectRef _GoPlayer;           // the shooter model
  engine::MaterialPtr _MaBasketBall;
  engine::MaterialPtr _MaRendBall;
  engine::MaterialPtr _MaBallFadeOut;
  engine::Ref<engine::Camera> _PlayerSuccessCamera;
  engine::Ref<engine::Animation> _PLayerSuccessAnimation;  // "Success_1" and "Failure"
  std::vector<engine::TexturePtr> _BallTextures;           // by ball number
  engine::Ref<engine::Component> _PlayerSelectionScript;   // set by the shop screens
  engine::Ref<engine::Component> _BallSelectionScript;
  engine::ObjectRef _GoLevelEditor;      // held for the scene
  engine::ObjectRef _GoEnviCamera;       // held for the scene

  // SkinSource: an index outside the lists is skipped with a log line.
  void ApplyPlayerMaterial(engine::GameObject& part, int playerNumber) override;
  void ApplyHairBootsMaterial(engine::GameObject& part, int playerNumber) override;
  void ApplyBallTexture(engine::GameObject& ball, int ballNumber) override;

 protected:
  void awake() override;

 private:
  const PlayerMaterials* Materials(int playerNumber) const;
};
