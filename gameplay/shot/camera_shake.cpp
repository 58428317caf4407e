#include "gameplay/shot/camera_shake.h"

#include "engine/core/object.h"
#include "engine/core/world.h"

#include <cmath>

engine::Ref<CameraShake> CameraShake::sInstance;

CameraShake::CameraShake() { sInstance = this; }

void CameraShake::awake() {
  sInstance = this;
  setEnabled(false);
}

void CameraShake::onEnable() {
  mElapsed = 0;
  mOffset = engine::Vec3(0);
  mPlaced = transform().position();
}

void CameraShake::onDisable() { Apply(engine::Vec3(0)); }

void CameraShake::Apply(const engine::Vec3& offset) {
  engine::Transform& t = transform();
  // Whoever moved the camera since the last step (a level placing it) set a new rest pose.
  const engine::Vec3 rest = t.position() == mPlaced ? mPlaced - mOffset : t.position();
  mOffset = offset;
  mPlaced = rest + offset;
  t.setPosition(mPlaced);
}

void CameraShake::lateUpdate() {
  mElapsed += world().time().deltaTime();
  if (mElapsed >= _fDuration) {
    setEnabled(false);
    return;
  }
  // A few quick swings on two axes, dying away linearly over the duration.
  const float fade = 1.0f - mElapsed / _fDuration;
  const float a = _fShakeAmount * _fIntensity * fade;
  const float w = 2.0f * engine::kPi * 18.0f * mElapsed;
  Apply(engine::Vec3(a * std::sin(w), a * std::sin(1.3f * w + 1.0f), 0.0f));
}
