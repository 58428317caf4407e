// Makes a spent ball transparent and destroys it: from its floor contact the ball wears a
// transparent copy of its texture whose alpha falls by a fixed amount every frame.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/scene3d/color.h"
#include "engine/scene3d/material.h"
#include "engine/scene3d/texture.h"

namespace engine {
class MeshRenderer;
}

class DestroyAfterFadeOut : public engine::Component {
 public:
  DestroyAfterFadeOut();

  engine::MaterialPtr _BallTransparentMaterial;
  float _fSpeedToFadeOut = 0.01f;  // alpha lost per frame
  engine::Ref<engine::MeshRenderer> _BallRender;
  engine::MaterialPtr mBallMaterialInstance;  // the renderer's own instance after the swap
  bool mIsFading = false;
  engine::Color mBallColor{1, 1, 1, 1};
  engine::TexturePtr mObjectTexture;

  // Has the renderer allocate, while the ball is being made, the room of the material instance
  // its fade will wear, so that the floor contact that starts the fade allocates nothing (call
  // once the fields are set).
  void PrepareInstance();

  bool _CanDestroyImmediate() const { return mbCanDestroyImmediate; }
  void _CanDestroyImmediate(bool value) { mbCanDestroyImmediate = value; }

 protected:
  void start() override;
  void lateUpdate() override;

 private:
  bool mbCanDestroyImmediate = false;
};
