// The goal's camera shake: enabled by a goal, it shakes its camera with a short decaying
// wobble and switches itself off. It works on top of whatever else moves the camera.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

class CameraShake : public engine::Component {
 public:
  static engine::Ref<CameraShake> sInstance;

  CameraShake();

  float _fShakeAmount = 0.02f;  // world units at full strength
  float _fIntensity = 1.0f;     // scene setting, multiplies the amount
  float _fDuration = 0.35f;     // seconds until the wobble has died away

  // The offset applied now (zero while idle).
  const engine::Vec3& Offset() const { return mOffset; }

 protected:
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void lateUpdate() override;

 private:
  void Apply(const engine::Vec3& offset);
  float mElapsed = 0;
  engine::Vec3 mOffset{0};
  engine::Vec3 mPlaced{0};  // where the camera was left with the offset applied
};
