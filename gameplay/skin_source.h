// The scene's shooter materials and ball textures, through which DataHandler re-skins the
// models it keeps. ObjectCollection derives from this (it holds _ListPlayerMaterial and
// _BallTextures) and registers itself in sCurrent; until then skinning is skipped with a log.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
}

class SkinSource : public engine::Component {
 public:
  static engine::Ref<SkinSource> sCurrent;

  // _ListPlayerMaterial[playerNumber]._Player onto the part's renderer.
  virtual void ApplyPlayerMaterial(engine::GameObject& part, int playerNumber) = 0;
  // _ListPlayerMaterial[playerNumber]._hairBoots onto the part's renderer (hair and boots).
  virtual void ApplyHairBootsMaterial(engine::GameObject& part, int playerNumber) = 0;
  // _BallTextures[ballNumber] as the main texture of the ball renderer's own material instance.
  virtual void ApplyBallTexture(engine::GameObject& ball, int ballNumber) = 0;
};
