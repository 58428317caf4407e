/*
 * Scalar, vector and quaternion helpers that keep the game's angle conventions: callers work in
 * degrees, and radians appear only around the trigonometric calls. Degenerate input such as equal
 * bounds or near-zero vectors mostly gets a fixed answer instead of a division by zero. The
 * wrapping helpers build on repeat, and rotateTowards on the quaternion angleBetween. The one
 * piece of state is a per-thread cache of single-axis turns, which quatFromEuler reads.
 */
#include "engine/core/math.h"

#include <cstdint>
#include <cstring>

namespace engine {

bool approximately(const Vec3& a, const Vec3& b, float tolerance) {
  return glm::length(a - b) <= tolerance;
}

float inverseLerp(float a, float b, float v) {
  if (a == b) return 0.0f;
  return clamp01((v - a) / (b - a));
}

// floor rounds down, so negative input wraps upwards: repeat(-30, 360) is -30 + 360 = 330. The
// clamp catches rounding that lands just outside the range.
float repeat(float t, float length) {
  return clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// With length 5, t = 7 stays 7 in the doubled period of 10 and comes back as 5 - |7 - 5| = 3.
float pingPong(float t, float length) {
  t = repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}

// From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it wraps to 340, which becomes
// -20.
float deltaAngle(float current, float target) {
  float d = repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float moveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDistanceDelta) {
  Vec3 d = target - current;
  float dist = glm::length(d);
  if (dist <= maxDistanceDelta || dist == 0.0f) return target;
  return current + d / dist * maxDistanceDelta;
}

float angleBetween(const Vec3& from, const Vec3& to) {
  float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the cosine of parallel vectors just past 1, where acos gives NaN.
  float c = clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
  return std::acos(c) * kRad2Deg;
}

Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * clamp01(t); }

Quat angleAxis(float degrees, const Vec3& axisVec) {
  return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axisVec));
}

namespace {

// The turn about one of the three axes by an angle, kept for the angles met lately: an
// animation's rotation tracks give the same angle frame after frame on the axes they hold
// still, and the turn is a function of the angle's bits alone.
const Quat& axisTurn(float degrees, int which) {
  struct Slot {
    uint32_t bits = 0;
    bool used = false;
    Quat turn{1, 0, 0, 0};
  };
  static thread_local Slot slots[3][256];
  uint32_t bits;
  std::memcpy(&bits, &degrees, sizeof bits);
  // The top 8 bits of the product pick one of 256 slots; two angles that share a slot simply
  // replace each other.
  Slot& s = slots[which][(bits * 2654435761u) >> 24];
  // An empty slot has bits 0, the same as the angle 0.0, so `used` has to tell them apart.
  if (!s.used || s.bits != bits) {
    static constexpr Vec3 kAxes[3] = {axis::right, axis::up, axis::forward};
    s.turn = angleAxis(degrees, kAxes[which]);
    s.bits = bits;
    s.used = true;
  }
  return s.turn;
}

}  // namespace

// The rightmost turn acts first. Each factor is a reference into a different axis's slots, so
// looking up one cannot overwrite another.
Quat quatFromEuler(const Vec3& e) { return axisTurn(e.y, 1) * axisTurn(e.x, 0) * axisTurn(e.z, 2); }

static float wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  // A tiny negative such as -1e-9 rounds to exactly 360 when 360 is added; this brings it back to
  // 0.
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

Vec3 eulerFromQuat(const Quat& qIn) {
  Quat q = glm::normalize(qIn);
  glm::mat3 m = glm::mat3_cast(q);  // m[col][row]
  float sx = -m[2][1];              // row 1 of the forward column is -sin(x)
  Vec3 e;
  if (std::fabs(sx) > 0.99999f) {
    // Gimbal lock: x is ±90; fold z into y.
    e.x = std::asin(clamp(sx, -1.0f, 1.0f));
    e.y = std::atan2(-m[0][2], m[0][0]);
    e.z = 0.0f;
  } else {
    e.x = std::asin(clamp(sx, -1.0f, 1.0f));
    // Both arguments carry the same factor cos(x), positive here, so it cancels out of the angle;
    // the same holds for z.
    e.y = std::atan2(m[2][0], m[2][2]);
    e.z = std::atan2(m[0][1], m[1][1]);
  }
  return {wrap360(e.x * kRad2Deg), wrap360(e.y * kRad2Deg), wrap360(e.z * kRad2Deg)};
}

Quat lookRotation(const Vec3& forwardIn, const Vec3& upIn) {
  if (glm::dot(forwardIn, forwardIn) < 1e-12f) return Quat(1, 0, 0, 0);
  Vec3 f = glm::normalize(forwardIn);
  Vec3 r = glm::cross(upIn, f);
  // An up parallel to forward gives no right vector, so world up stands in, or world right when
  // forward itself is nearly vertical.
  if (glm::dot(r, r) < 1e-12f) r = glm::cross(std::fabs(f.y) < 0.9f ? axis::up : axis::right, f);
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

Quat slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, clamp01(t)); }

float angleBetween(const Quat& a, const Quat& b) {
  // q and -q are the same rotation, hence the absolute value.
  float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  return d > 0.999999f ? 0.0f : 2.0f * std::acos(clamp(d, -1.0f, 1.0f)) * kRad2Deg;
}

Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  float angle = angleBetween(from, to);
  // Angles under about 0.16 degrees are reported as 0, so this snaps to the target and also avoids
  // dividing by zero.
  if (angle == 0.0f) return to;
  return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

}  // namespace engine
