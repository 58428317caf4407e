/*
 * Turns the pointer's state into one step per frame: a press replaces the trail, a hold moves it
 * and a release stops its particle systems. Press and hold both go through TrackPointer first, so
 * mV3WorldPosition is fresh before it places anything. mSwipeObjRef carries the trail from the
 * press to the later frames.
 */
#include "gameplay/cosmetics/mouse_dragg.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene3d/camera.h"
#include "engine/scene3d/particle_system.h"

#include <vector>

// Without a camera both positions keep their last values, so callers must stop on false.
bool MouseDragg::TrackPointer() {
  engine::Camera* cam = _CameraToRenderParticle.get();
  if (!cam) return false;
  const engine::Input& input = world().input();
  mV3MousePosition = input.mousePosition();
  const engine::Ray ray = cam->screenPointToRay({mV3MousePosition.x, mV3MousePosition.y});
  mV3WorldPosition = ray.getPoint(kTrailDistance);
  return true;
}

void MouseDragg::update() {
  const engine::Input& input = world().input();
  if (input.pointerDown()) {
    if (!TrackPointer()) return;
    // The old trail goes before the prefab is looked up, so a press that cannot draw a new one
    // still clears the last.
    if (engine::GameObject* previous = mSwipeObjRef.get()) world().destroy(previous);
    mSwipeObjRef.reset();
    if (!world().hasPrefab(_SwipeParticle)) {
      if (!mbToldNoPrefab) {
        mbToldNoPrefab = true;
        engine::log::infof("MouseDragg: no swipe particle \"{}\"; no trail is drawn", _SwipeParticle);
      }
      return;
    }
    if (engine::GameObject* trail = world().instantiate(_SwipeParticle)) {
      trail->transform().setPosition(mV3WorldPosition);
      mSwipeObjRef = trail;
    }
  } else if (input.pointerHeld()) {
    if (!TrackPointer()) return;
    // Empty when the press made no trail; the drag then moves nothing.
    if (engine::GameObject* trail = mSwipeObjRef.get()) trail->transform().setPosition(mV3WorldPosition);
  } else if (input.pointerUp()) {
    // The trail stays where the finger lifted; its sparks stop there and fade, rather than
    // sparkling on under the lifted finger until the next press.
    if (engine::GameObject* trail = mSwipeObjRef.get()) {
      static std::vector<engine::ParticleSystem*> sparks;  // kept: a lift allocates nothing
      sparks.clear();
      trail->getComponentsInChildren<engine::ParticleSystem>(sparks, true);
      for (engine::ParticleSystem* s : sparks) s->stop();
    }
  }
}
