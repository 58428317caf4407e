// The swipe trail under the finger: each press starts a fresh trail (a copy of _SwipeParticle)
// at the point 10 units along the particle camera's ray through the pointer, and while the
// button is held the trail follows that point.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

#include <string>

namespace engine {
class Camera;
}

class MouseDragg : public engine::Component {
 public:
  static constexpr float kTrailDistance = 10.0f;

  engine::Ref<engine::Camera> _CameraToRenderParticle;  // scene setting
  std::string _SwipeParticle;                           // prefab of the trail (scene setting)
  engine::ObjectRef mSwipeObjRef;                       // the live trail
  engine::Vec3 mV3MousePosition{0, 0, 0};               // the pointer, screen pixels
  engine::Vec3 mV3WorldPosition{0, 0, 0};               // its point on the camera's ray

 protected:
  void update() override;

 private:
  // Recomputes the pointer's point on the ray; false without a camera.
  bool TrackPointer();

  bool mbToldNoPrefab = false;
};
