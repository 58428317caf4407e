/*
 * Stateless steps from a screen drag to a launch velocity: ScreenDragSquared feeds SpeedTerm,
 * DragAngle gives the tilt, and AimedVelocity adds the tilted, scaled forward to the result of
 * BaseVelocity.
 */
#include "gameplay/shot/flick_math.h"

#include <algorithm>
#include <cmath>

namespace FlickMath {

engine::Vec3 Normalised(const engine::Vec3& v) {
  const float len = glm::length(v);
  return len > 1e-5f ? v / len : engine::Vec3(0);
}

engine::Vec3 Rotate(const engine::Vec3& v, float degrees, const engine::Vec3& axis) {
  const engine::Vec3 n = Normalised(axis);
  if (n == engine::Vec3(0)) return v;
  return engine::angleAxis(degrees, n) * v;
}

engine::Vec3 RightHandAxis(const engine::Vec3& forward) { return Rotate(forward, 90.0f, engine::axis::up); }

float SpeedTerm(float squaredDragDistance, float minMagnitude, float maxMagnitude) {
  return engine::clamp(minMagnitude + 10.0f * squaredDragDistance, minMagnitude, maxMagnitude);
}

float ScreenDragSquared(const engine::Vec2& screenDrag, float shorterSide, float dragSpan) {
  // Written as a negated test so that a NaN side is turned away along with zero and negative ones.
  if (!(shorterSide > 0)) return 0;
  const engine::Vec2 d = screenDrag / shorterSide * dragSpan;
  return glm::dot(d, d);
}

float DragAngle(const engine::Vec3& towardsGoal, const engine::Vec3& drag, bool placedRight) {
  const double lengths = static_cast<double>(glm::length(towardsGoal)) * static_cast<double>(glm::length(drag));
  float a = 0;
  // A zero vector has no direction, so the angle stays 0. The clamp keeps rounding from pushing
  // the cosine outside the range of acos, which would give NaN.
  if (lengths >= 1e-15) {
    const double cosine = std::clamp(static_cast<double>(glm::dot(towardsGoal, drag)) / lengths, -1.0, 1.0);
    a = static_cast<float>(std::acos(cosine) * 180.0 / 3.14159265358979323846);
  }
  // The sign of this cross product tells which side of the goal direction the drag lies on: with
  // the goal at (1, 0) and a drag of (1, 1), c is 1, so placedRight turns 45 into -45.
  const float c = towardsGoal.x * drag.y - towardsGoal.y * drag.x;
  const bool upwards = (c >= 0 && placedRight) || (c < 0 && !placedRight);
  return upwards ? -a : a;
}

engine::Vec3 BaseVelocity(const engine::Vec3& forward, const engine::Vec3& rightHandAxis) {
  engine::Vec3 f = Rotate(forward, kBaseTiltDegrees, rightHandAxis) * 0.001f;
  f.x *= 2500.0f;
  f.z *= 2500.0f;
  f.y += 5.0f;
  return f;
}

engine::Vec3 AimedVelocity(const engine::Vec3& baseVelocity, const engine::Vec3& forward,
                           const engine::Vec3& rightHandAxis, float angleDegrees, float speedTerm) {
  return baseVelocity + Rotate(forward, angleDegrees, rightHandAxis) * speedTerm;
}

engine::Vec3 DotPosition(const engine::Vec3& start, const engine::Vec3& v, const engine::Vec3& gravity, int index) {
  const float t = glm::length(v) * kDotTimeStep * static_cast<float>(index);
  return start + v * t + 0.5f * gravity * t * t;
}

}  // namespace FlickMath
