/*
 * Evaluates keyed curves: evaluate() folds a time outside the keys back into their range by that
 * side's wrap mode, and evaluateInside() finds the surrounding pair by binary search and blends
 * it. The search needs keys_ sorted by time; the constructor and addKey() see to that, but code
 * changing times through the mutable keys() must keep the order itself.
 */
#include "engine/core/curve.h"

#include <algorithm>
#include <cmath>

namespace engine {

Curve::Curve(std::vector<Keyframe> keys, WrapMode pre, WrapMode post)
    : preWrap(pre), postWrap(post), keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

Curve Curve::linear(float t0, float v0, float t1, float v1) {
  float slope = t1 == t0 ? 0.0f : (v1 - v0) / (t1 - t0);
  return Curve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

Curve Curve::constant(float t0, float t1, float v) { return Curve({{t0, v, 0, 0}, {t1, v, 0, 0}}); }

Curve Curve::easeInOut(float t0, float v0, float t1, float v1) { return Curve({{t0, v0, 0, 0}, {t1, v1, 0, 0}}); }

void Curve::addKey(Keyframe k) {
  // A key at an existing time goes after those already there, matching the constructor's stable
  // sort.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), k.time,
                             [](float t, const Keyframe& key) { return t < key.time; });
  keys_.insert(it, k);
}

static float wrapTime(float t, float start, float end, WrapMode mode) {
  float len = end - start;
  if (len <= 0.0f) return start;
  float local = t - start;
  switch (mode) {
    case WrapMode::Clamp: return std::clamp(t, start, end);
    case WrapMode::Loop: {
      float r = std::fmod(local, len);
      // fmod keeps the sign of its input: with keys from 0 to 2, t = -0.5 gives -0.5, moved up to
      // 1.5.
      if (r < 0) r += len;
      return start + r;
    }
    case WrapMode::PingPong: {
      float r = std::fmod(local, 2.0f * len);
      if (r < 0) r += 2.0f * len;
      return start + (r <= len ? r : 2.0f * len - r);
    }
  }
  return t;
}

float Curve::evaluate(float t) const {
  if (keys_.empty()) return 0.0f;
  if (keys_.size() == 1) return keys_[0].value;
  float start = keys_.front().time, end = keys_.back().time;
  if (t < start) t = wrapTime(t, start, end, preWrap);
  else if (t > end) t = wrapTime(t, start, end, postWrap);
  return evaluateInside(t);
}

float Curve::evaluateInside(float t) const {
  // Finds the first key strictly later than t, so among keys sharing a time the last one counts.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
  if (it == keys_.begin()) return keys_.front().value;
  if (it == keys_.end()) return keys_.back().value;
  const Keyframe& a = *(it - 1);
  const Keyframe& b = *it;
  float dt = b.time - a.time;
  if (dt <= 0.0f) return b.value;
  // An infinite tangent means a step.
  if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
  float s = (t - a.time) / dt;
  float s2 = s * s, s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1;
  float h10 = s3 - 2 * s2 + s;
  float h01 = -2 * s3 + 3 * s2;
  float h11 = s3 - s2;
  // Tangents are value per unit of time, hence the factor dt. With flat tangents from (0, 0) to
  // (2, 4), t = 1 gives s = 0.5, h01 = 0.5 and the result 2.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace engine
