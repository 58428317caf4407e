/*
 * Moves a basket by its level record. Each frame update first captures the base position if asked,
 * then counts the delay down, then sets the pose PoseAt computes from game time. PoseAt keeps no
 * state, so other code can ask for the pose at any time t.
 */
#include "gameplay/levels/basket_handler.h"

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace {
// The delay counts down by a fixed amount per frame, not per second.
constexpr float kDelayStepPerFrame = 0.05f;
constexpr float kSwingDegrees = 30.0f;
}  // namespace

void BasketHandler::PoseAt(const BasketInfo& info, double t, const engine::Vec3& restPosition,
                           const engine::Quat& restRotation, engine::Vec3& outPosition, engine::Quat& outRotation) {
  outPosition = restPosition;
  outRotation = restRotation;
  if (info._eObjectType != geObjectType::Dynamic) return;
  // The offset is taken from the record's base position, not from where the basket is now, so
  // errors do not add up over frames.
  const float c = EvaluateMotionCurve(info._Curve, t, info._fSpeed);
  switch (info._eObjectMovementType) {
    case geObjectMovementType::Horizontal:
      outPosition = info._fDefaultPos + engine::axis::right * info._fDifference * c;
      break;
    case geObjectMovementType::Vertical:
      outPosition = info._fDefaultPos + engine::axis::up * info._fDifference * c;
      break;
    case geObjectMovementType::Forward:
      outPosition = info._fDefaultPos + engine::axis::forward * info._fDifference * c;
      break;
    case geObjectMovementType::LeftRotation:
      // A curve value of 0.5 turns the basket 15 degrees about the vertical; RightRotaiton mirrors
      // it.
      outRotation = engine::quatFromEuler({info._fDefaultRot.x, kSwingDegrees * c, info._fDefaultRot.z});
      break;
    case geObjectMovementType::RightRotaiton:
      outRotation = engine::quatFromEuler({info._fDefaultRot.x, -kSwingDegrees * c, info._fDefaultRot.z});
      break;
    case geObjectMovementType::Firing:
      break;
  }
}

void BasketHandler::awake() { mTransform = &transform(); }

void BasketHandler::update() {
  if (bUpdateValues) {
    _BasketInfo._fDefaultPos = mTransform->position();
    bUpdateValues = false;
  }
  // A delay of 0.1 holds the basket for two frames, and the third moves it.
  if (_BasketInfo._fDelay > 0) {
    _BasketInfo._fDelay -= kDelayStepPerFrame;
    return;
  }
  if (_BasketInfo._eObjectType != geObjectType::Dynamic) return;
  engine::Vec3 p;
  engine::Quat q;
  PoseAt(_BasketInfo, world().time().time, mTransform->position(), mTransform->rotation(), p, q);
  mTransform->setPosition(p);
  mTransform->setRotation(q);
}
