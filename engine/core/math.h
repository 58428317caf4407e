// Math for the game: y up, left-handed (x right, z forward), angles in degrees,
// Euler angles applied Z, then X, then Y. GLM holds the numbers; these helpers fix the conventions.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

namespace axis {
inline constexpr Vec3 right{1, 0, 0};
inline constexpr Vec3 up{0, 1, 0};
inline constexpr Vec3 forward{0, 0, 1};
}  // namespace axis

// |a - b| < max(1e-6 * max(|a|, |b|), 8 * FLT_MIN)
inline bool approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), FLT_MIN * 8.0f);
}
bool approximately(const Vec3& a, const Vec3& b, float tolerance = 1e-5f);

inline float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
inline float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
float inverseLerp(float a, float b, float v);
// t wrapped into [0, length).
float repeat(float t, float length);
// t bounced between 0 and length.
float pingPong(float t, float length);
// Shortest signed difference between two angles in degrees, in (-180, 180].
float deltaAngle(float current, float target);

// Moves towards target by at most maxDelta; never overshoots.
float moveTowards(float current, float target, float maxDelta);
Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDistanceDelta);
// Unsigned angle between two vectors in degrees [0, 180]; 0 when either is (near) zero.
float angleBetween(const Vec3& from, const Vec3& to);
Vec3 lerp(const Vec3& a, const Vec3& b, float t);

// Rotations. Euler (x, y, z) degrees: rotate about Z, then X, then Y.
Quat quatFromEuler(const Vec3& eulerDegrees);
// Euler angles of a rotation, each in [0, 360).
Vec3 eulerFromQuat(const Quat& q);
Quat angleAxis(float degrees, const Vec3& axis);
// Rotation whose forward (+z) looks along `forward` with `up` as close to up as possible.
Quat lookRotation(const Vec3& forward, const Vec3& up = axis::up);
Quat slerp(const Quat& a, const Quat& b, float t);
Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);
float angleBetween(const Quat& a, const Quat& b);

}  // namespace engine
