/*
 * Swaps the ball onto the transparent material in start(), then lowers its alpha in lateUpdate()
 * until it falls below 0.1 and the object is destroyed. Without a renderer mIsFading stays false,
 * and only the immediate-destroy flag then removes the object.
 */
#include "gameplay/shot/destroy_after_fade_out.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/scene3d/mesh_renderer.h"

DestroyAfterFadeOut::DestroyAfterFadeOut() = default;

void DestroyAfterFadeOut::PrepareInstance() {
  // Shaped like the material the ball wears once it fades.
  if (engine::MeshRenderer* renderer = _BallRender.get()) renderer->reserveInstance(_BallTransparentMaterial.get());
}

void DestroyAfterFadeOut::start() {
  engine::MeshRenderer* renderer = _BallRender.get();
  if (!renderer) return;
  if (const engine::MaterialPtr& current = renderer->drawMaterial()) mObjectTexture = current->mainTexture;
  if (_BallTransparentMaterial) {
    _BallTransparentMaterial->mainTexture = mObjectTexture;
    renderer->setSharedMaterial(_BallTransparentMaterial);
  }
  renderer->material();  // makes the renderer's own instance (in the room PrepareInstance made)
  mBallMaterialInstance = renderer->drawMaterial();
  mIsFading = true;
}

void DestroyAfterFadeOut::lateUpdate() {
  if (!mIsFading) {
    if (mbCanDestroyImmediate) world().destroy(&gameObject());
    return;
  }
  // The step is per frame and not scaled by time: at 0.01 the alpha needs about 90 frames to get
  // from 1 down to the 0.1 limit.
  mBallColor.a = engine::moveTowards(mBallColor.a, 0.0f, _fSpeedToFadeOut);
  if (mBallMaterialInstance) mBallMaterialInstance->color = engine::Color(1, 1, 1, mBallColor.a);
  if (mBallColor.a < 0.1f || mbCanDestroyImmediate) world().destroy(&gameObject());
}
