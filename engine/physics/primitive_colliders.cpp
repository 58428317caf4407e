/*
 * Holds the sizes of four simple collider types and describes each as one ColliderShape. The
 * setters share a pattern: check, store, then call geometryChanged; a refused value returns false
 * before anything is stored. shapes copies the current sizes into a fresh record and appends it to
 * out, so what out already held stays.
 */
#include "engine/physics/primitive_colliders.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/detail/bullet_math.h"

namespace engine {
namespace {

// Zero passes. The finite test is needed for infinity, which v >= 0 alone would accept.
bool sizeOk(float v) { return detail::finite(v) && v >= 0; }

// Returns false so a setter can log and refuse in one statement.
bool refuse(const char* owner, const char* what, float v) {
  log::warningf("Collider on '{}': {} {} refused (must be finite and not negative)", owner, what, v);
  return false;
}

bool axisOk(const char* owner, int axis) {
  if (axis >= 0 && axis <= 2) return true;
  log::warningf("Collider on '{}': direction {} refused (0 x, 1 y, 2 z)", owner, axis);
  return false;
}

}  // namespace

bool SphereCollider::setRadius(float r) {
  if (!sizeOk(r)) return refuse(ownerName(), "radius", r);
  radius_ = r;
  geometryChanged();
  return true;
}

void SphereCollider::shapes(std::vector<ColliderShape>& out) const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.center = center();
  s.radius = radius_;
  out.push_back(s);
}

bool BoxCollider::setSize(const Vec3& s) {
  // All three sides are checked before any is stored: (1, -1, 1) leaves the old size whole.
  if (!sizeOk(s.x) || !sizeOk(s.y) || !sizeOk(s.z)) {
    log::warningf("Collider on '{}': box size ({}, {}, {}) refused (must be finite and not negative)", ownerName(),
                  s.x, s.y, s.z);
    return false;
  }
  size_ = s;
  geometryChanged();
  return true;
}

void BoxCollider::shapes(std::vector<ColliderShape>& out) const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = center();
  s.size = size_;
  out.push_back(s);
}

bool CapsuleCollider::setRadius(float r) {
  if (!sizeOk(r)) return refuse(ownerName(), "radius", r);
  radius_ = r;
  geometryChanged();
  return true;
}

// Height is not compared with the radius, so the two can be set in either order. With the
// defaults, 2.0 end to end less two caps of 0.5 leaves a straight part of 1.0.
bool CapsuleCollider::setHeight(float h) {
  if (!sizeOk(h)) return refuse(ownerName(), "height", h);
  height_ = h;
  geometryChanged();
  return true;
}

bool CapsuleCollider::setDirection(int axis) {
  if (!axisOk(ownerName(), axis)) return false;
  axis_ = axis;
  geometryChanged();
  return true;
}

void CapsuleCollider::shapes(std::vector<ColliderShape>& out) const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = center();
  s.radius = radius_;
  s.height = height_;
  s.axis = axis_;
  out.push_back(s);
}

bool CylinderCollider::setRadius(float r) {
  if (!sizeOk(r)) return refuse(ownerName(), "radius", r);
  radius_ = r;
  geometryChanged();
  return true;
}

bool CylinderCollider::setHeight(float h) {
  if (!sizeOk(h)) return refuse(ownerName(), "height", h);
  height_ = h;
  geometryChanged();
  return true;
}

bool CylinderCollider::setDirection(int axis) {
  if (!axisOk(ownerName(), axis)) return false;
  axis_ = axis;
  geometryChanged();
  return true;
}

// Fills the same fields as the capsule; kind alone tells the two apart.
void CylinderCollider::shapes(std::vector<ColliderShape>& out) const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Cylinder;
  s.center = center();
  s.radius = radius_;
  s.height = height_;
  s.axis = axis_;
  out.push_back(s);
}

}  // namespace engine
