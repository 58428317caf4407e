/*
 * Builds keyframed transform tracks and writes their sampled values to a transform. makeTrack
 * sorts the keys once and splits them into a curve per axis, with tangents worked out from
 * neighbouring keys. Later, apply evaluates the three curves at one time and sets the local
 * property the track names.
 */
#include "engine/scene3d/animation_clip.h"

#include "engine/core/transform.h"

#include <algorithm>

namespace engine {

const char* trackPropertyName(TrackProperty p) {
  switch (p) {
    case TrackProperty::Position: return "position";
    case TrackProperty::Rotation: return "rotation";
    case TrackProperty::Scale: return "scale";
  }
  return "position";
}

void TransformTrack::apply(Transform& target, float t) const {
  Vec3 v = evaluate(t);
  switch (property) {
    case TrackProperty::Position: target.setLocalPosition(v); break;
    case TrackProperty::Rotation: target.setLocalEulerAngles(v); break;
    case TrackProperty::Scale: target.setLocalScale(v); break;
  }
}

TransformTrack makeTrack(std::string path, TrackProperty property, const std::vector<std::pair<float, Vec3>>& keys,
                         KeyInterpolation interpolation) {
  TransformTrack track;
  track.path = std::move(path);
  track.property = property;
  std::vector<std::pair<float, Vec3>> sorted = keys;
  // The slopes below need ascending times; a stable sort keeps keys that share a time in the order
  // given.
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (int axisIndex = 0; axisIndex < 3; ++axisIndex) {
    std::vector<Keyframe> out;
    size_t n = sorted.size();
    for (size_t i = 0; i < n; ++i) {
      Keyframe k;
      k.time = sorted[i].first;
      k.value = sorted[i].second[axisIndex];
      auto slope = [&](size_t a, size_t b) {
        float dt = sorted[b].first - sorted[a].first;
        // Two keys at the same time get a flat slope instead of a division by zero.
        return dt > 0 ? (sorted[b].second[axisIndex] - sorted[a].second[axisIndex]) / dt : 0.0f;
      };
      if (interpolation == KeyInterpolation::Linear) {
        k.inTangent = i > 0 ? slope(i - 1, i) : 0.0f;
        k.outTangent = i + 1 < n ? slope(i, i + 1) : 0.0f;
      } else if (i > 0 && i + 1 < n) {
        // Slope across both neighbours: values 0, 2, 8 at times 0, 1, 4 give (8 - 0) / (4 - 0) = 2
        // at the middle key.
        k.inTangent = k.outTangent = slope(i - 1, i + 1);
      }
      out.push_back(k);
    }
    Curve c(std::move(out));
    (axisIndex == 0 ? track.x : axisIndex == 1 ? track.y : track.z) = std::move(c);
  }
  return track;
}

void AnimationClip::sortEvents() {
  // Animation::fireEvents stops at the first event past its range, so order matters; events at
  // equal times keep their order.
  std::stable_sort(events.begin(), events.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

}  // namespace engine
