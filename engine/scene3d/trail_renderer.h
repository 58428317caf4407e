// A ribbon behind a moving object (the ball's flight trail): points sampled from the
// object's path, each living `time` seconds, drawn from startWidth at the head to endWidth
// at the tail. Trails never cast or receive shadows. The point ring has a fixed capacity.
#pragma once

#include "engine/core/math.h"
#include "engine/scene3d/color.h"
#include "engine/scene3d/material.h"
#include "engine/scene3d/scene_registry.h"

#include <vector>

namespace engine {

struct TrailPoint {
  Vec3 position{0};
  double birth = 0;  // game time
};

class TrailRenderer : public SceneComponent {
 public:
  explicit TrailRenderer(int capacity = 128);

  float startWidth = 0.5f;
  float endWidth = 0.2f;
  float time = 0.5f;               // lifetime of a point, seconds
  float minVertexDistance = 0.05f; // a new point once the object moved this far
  Gradient colorGradient = Gradient::constant(Color::white());
  MaterialPtr material;
  bool emitting = true;
  bool castShadows() const { return false; }
  bool receiveShadows() const { return false; }

  // Points from oldest (tail) to newest (head), written into `out` (cleared first).
  void points(std::vector<TrailPoint>& out) const;
  int pointCount() const { return count_; }
  int capacity() const { return static_cast<int>(ring_.size()); }
  // The i-th point from the tail (0 <= i < pointCount()).
  const TrailPoint& point(int i) const;
  // Width and colour at a point by its age (0 head .. 1 tail).
  float widthAt(float ageFraction) const { return lerp(startWidth, endWidth, ageFraction); }
  Color colorAt(float ageFraction) const { return colorGradient.evaluate(ageFraction); }
  float ageFraction(const TrailPoint& p, double now) const;

  // Drops every point (a ball reused from the pool starts without a tail).
  void clear();
  // Samples the object's position at game time `now` (lateUpdate does this every frame).
  void sample(double now);

  void onEnable() override;
  void lateUpdate() override;

 private:
  void push(const Vec3& p, double now);
  std::vector<TrailPoint> ring_;
  int head_ = 0;  // index of the oldest point
  int count_ = 0;
};

}  // namespace engine
