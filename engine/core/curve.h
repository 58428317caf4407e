// Keyed cubic Hermite curves with in/out tangents and wrap modes, evaluated in single precision.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
};

enum class WrapMode { Clamp, Loop, PingPong };

class Curve {
 public:
  Curve() = default;
  explicit Curve(std::vector<Keyframe> keys, WrapMode pre = WrapMode::Clamp, WrapMode post = WrapMode::Clamp);

  static Curve linear(float t0, float v0, float t1, float v1);
  static Curve constant(float t0, float t1, float v);
  static Curve easeInOut(float t0, float v0, float t1, float v1);

  float evaluate(float t) const;
  void addKey(Keyframe k);
  const std::vector<Keyframe>& keys() const { return keys_; }
  std::vector<Keyframe>& keys() { return keys_; }
  size_t length() const { return keys_.size(); }
  WrapMode preWrap = WrapMode::Clamp;
  WrapMode postWrap = WrapMode::Clamp;

  // Time of the first and last key (0 when empty).
  float startTime() const { return keys_.empty() ? 0.0f : keys_.front().time; }
  float endTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

 private:
  float evaluateInside(float t) const;
  std::vector<Keyframe> keys_;
};

}  // namespace engine
