#include "gameplay/cosmetics/balls_rotation_script.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/scene3d/mesh_renderer.h"

#include <algorithm>

engine::Material* BallsRotationScript::Material() const {
  engine::MeshRenderer* renderer = _ReBalls.get();
  return renderer ? &renderer->material() : nullptr;
}

void BallsRotationScript::start() {
  if (engine::Material* m = Material()) {
    mshaderwidth = m->getFloat(kRimWidth);
    mbRimRead = m->hasFloat(kRimWidth);
  }
}

void BallsRotationScript::WriteRim(float pfWidth) {
  if (engine::Material* m = Material()) m->setFloat(kRimWidth, pfWidth);
}

void BallsRotationScript::update() {
  const float dt = world().time().deltaTime();
  engine::Transform& t = transform();
  t.setLocalRotation(t.localRotation() * engine::angleAxis(_fSpeedOfRotaiton * dt, mVect3));

  // One move or one turn per frame; each move stops at its bound, so the rim never leaves
  // 0.3 .. the width read at start once it has risen from 0.
  const float step = _Speed * dt;
  if (mIsFadeOut) {
    if (mfadeValue < mshaderwidth) {
      mfadeValue = std::min(mfadeValue + step, mshaderwidth);
      WriteRim(mfadeValue);
    } else {
      mIsFadeOut = false;
    }
  } else {
    if (mfadeValue > kNarrowestRim) {
      mfadeValue = std::max(mfadeValue - step, kNarrowestRim);
      WriteRim(mfadeValue);
    } else {
      mIsFadeOut = true;
    }
  }
}

void BallsRotationScript::onDisable() {
  setEnabled(false);
  // A ball switched off before its first frame, or one whose material has no rim, has nothing
  // to put back.
  if (mbRimRead) WriteRim(mshaderwidth);
}
