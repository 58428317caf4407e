// A keyframed clip: transform tracks (local position, rotation as Euler degrees, scale) on
// joints named by their path below the animated object, plus timed events.
#pragma once

#include "engine/core/curve.h"
#include "engine/core/math.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Transform;

enum class TrackProperty { Position, Rotation, Scale };
enum class ClipWrap { Once, Loop };

const char* trackPropertyName(TrackProperty p);

struct TransformTrack {
  std::string path;  // "" is the animated object itself; else "Hips/Spine/Chest"
  TrackProperty property = TrackProperty::Position;
  Curve x, y, z;

  Vec3 evaluate(float t) const { return {x.evaluate(t), y.evaluate(t), z.evaluate(t)}; }
  void apply(Transform& target, float t) const;
};

// Calls a named method of the animated object's components when the clip passes `time`.
struct AnimationEvent {
  float time = 0;
  std::string function;
  std::string stringParameter;
  float floatParameter = 0;
};

enum class KeyInterpolation { Linear, Smooth };

// Keys as (time, value) pairs; smooth keys get Catmull-Rom tangents (flat at the ends, so a
// pose eases in and out), linear keys run straight from one to the next.
TransformTrack makeTrack(std::string path, TrackProperty property, const std::vector<std::pair<float, Vec3>>& keys,
                         KeyInterpolation interpolation = KeyInterpolation::Smooth);

struct AnimationClip {
  std::string name;
  float length = 1;  // seconds at speed 1
  ClipWrap wrap = ClipWrap::Once;
  std::vector<TransformTrack> tracks;
  std::vector<AnimationEvent> events;  // sorted by time

  void sortEvents();
};

using ClipPtr = std::shared_ptr<const AnimationClip>;

}  // namespace engine
