// The arithmetic of a flick: the speed term from the drag length, the elevation angle from
// the drag direction, the base velocity of a ball and the trajectory dots. The flick control
// and the aiming bot both compute with these, so the bot predicts exactly what a drag does.
#pragma once

#include "engine/core/math.h"

namespace FlickMath {

// Spacing constant of the dots in time: dot i sits at t = |V| × kDotTimeStep × i.
inline constexpr float kDotTimeStep = 0.015f;
// World points of the pointer are taken this far along the camera ray.
inline constexpr float kScreenToWorldDistance = 2.0f;
// The base velocity tilts the forward direction this many degrees down.
inline constexpr float kBaseTiltDegrees = 9.0f;

// A vector shorter than 1e-5 becomes zero, any other one unit length.
engine::Vec3 Normalised(const engine::Vec3& v);
// v rotated by `degrees` about `axis` (positive about the right axis tilts forward down).
engine::Vec3 Rotate(const engine::Vec3& v, float degrees, const engine::Vec3& axis);
// The forward direction turned 90° about world up: the shooter's right-hand axis.
engine::Vec3 RightHandAxis(const engine::Vec3& forward);
// clamp(min + 10 × d², min, max), d² the squared distance between the two world points.
float SpeedTerm(float squaredDragDistance, float minMagnitude, float maxMagnitude);
// The squared drag the speed term reads, in world units: the drag on screen as a share of the
// screen's shorter side, times `dragSpan` (the world length a drag across the whole shorter side
// counts as). Measured on the rays of the camera, the same gesture would count almost twice as
// much in landscape as in portrait (the field of view spans the screen's height) and more near
// the screen's centre than near its edges; measured so, one gesture aims the same everywhere.
float ScreenDragSquared(const engine::Vec2& screenDrag, float shorterSide, float dragSpan);
// The signed elevation angle of a screen drag: the unsigned angle between the direction
// towards the goal and the drag, negative (upwards) when the drag turns up from it.
float DragAngle(const engine::Vec3& towardsGoal, const engine::Vec3& drag, bool placedRight);
// (2.5 f.x, 0.001 f.y + 5, 2.5 f.z) with f the forward tilted down by 9°.
engine::Vec3 BaseVelocity(const engine::Vec3& forward, const engine::Vec3& rightHandAxis);
// The launch velocity of a drag that does not point away from the goal: the base velocity
// plus the speed term along the forward tilted by the angle.
engine::Vec3 AimedVelocity(const engine::Vec3& baseVelocity, const engine::Vec3& forward,
                           const engine::Vec3& rightHandAxis, float angleDegrees, float speedTerm);
// Where dot `index` of a path with launch velocity v from `start` goes.
engine::Vec3 DotPosition(const engine::Vec3& start, const engine::Vec3& v, const engine::Vec3& gravity, int index);

}  // namespace FlickMath
