/*
 * Keeps a moving object's recent positions in a ring and ages them out. Every lateUpdate goes
 * through sample, which first retires expired points at the old end and then lets push add one at
 * the new end. Only head_ and count_ move while the ring keeps its size, so logical index i lives
 * in slot (head_ + i) % capacity().
 */
#include "engine/scene3d/trail_renderer.h"

#include "engine/core/object.h"
#include "engine/core/world.h"

#include <algorithm>

namespace engine {

TrailRenderer::TrailRenderer(int cap)
    : SceneComponent(SceneKind::Trail), ring_(static_cast<size_t>(std::max(2, cap))) {}

const TrailPoint& TrailRenderer::point(int i) const {
  return ring_[static_cast<size_t>((head_ + i) % capacity())];
}

void TrailRenderer::points(std::vector<TrailPoint>& out) const {
  out.clear();
  for (int i = 0; i < count_; ++i) out.push_back(point(i));
}

float TrailRenderer::ageFraction(const TrailPoint& p, double now) const {
  // A zero or negative lifetime counts as fully aged, which also avoids the division.
  if (time <= 0) return 1;
  return clamp01(static_cast<float>((now - p.birth) / time));
}

void TrailRenderer::clear() {
  head_ = 0;
  count_ = 0;
}

void TrailRenderer::push(const Vec3& p, double now) {
  if (count_ == capacity()) {
    // Full: the oldest point gives way.
    head_ = (head_ + 1) % capacity();
    --count_;
  }
  // With capacity 4, head_ 3 and count_ 2, the new point lands in slot (3 + 2) % 4 = 1.
  ring_[static_cast<size_t>((head_ + count_) % capacity())] = {p, now};
  ++count_;
}

void TrailRenderer::sample(double now) {
  // Retire points older than the lifetime.
  while (count_ > 0 && now - point(0).birth > static_cast<double>(time)) {
    head_ = (head_ + 1) % capacity();
    --count_;
  }
  if (!emitting) return;
  Vec3 pos = transform().position();
  if (count_ == 0 || glm::distance(point(count_ - 1).position, pos) >= minVertexDistance) push(pos, now);
}

void TrailRenderer::onEnable() {
  SceneComponent::onEnable();
  clear();
}

void TrailRenderer::lateUpdate() { sample(world().time().time); }

}  // namespace engine
