/*
 * Keeps a list of primitive parts and hands them out as one collider's shapes. The add methods
 * fill in a ColliderShape and go through addPart, which checks it, stores it and reports the
 * change; buildRing works out its own capsules and replaces the whole list. The collider's center
 * is applied only when shapes() copies the parts out.
 */
#include "engine/physics/compound_collider.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/detail/bullet_math.h"

#include <glm/gtx/quaternion.hpp>

#include <cmath>

namespace engine {
namespace {
// Zero passes, so the fields a kind does not use, left at 0, do not get its part refused.
bool sizeOk(float v) { return detail::finite(v) && v >= 0; }
}  // namespace

bool CompoundCollider::addPart(const ColliderShape& part) {
  const bool ok = detail::finite(part.center) && detail::finite(part.rotation) && sizeOk(part.radius) &&
                  sizeOk(part.height) && sizeOk(part.size.x) && sizeOk(part.size.y) && sizeOk(part.size.z) &&
                  part.axis >= 0 && part.axis <= 2;
  if (!ok) {
    log::warningf("Collider on '{}': compound part refused (sizes must be finite and not negative)", ownerName());
    return false;
  }
  parts_.push_back(part);
  // Callers may pass a rotation that is not unit length: (2, 0, 0, 0) is stored as (1, 0, 0, 0).
  parts_.back().rotation = glm::normalize(part.rotation);
  geometryChanged();
  return true;
}

bool CompoundCollider::addSphere(const Vec3& at, float radius) {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.center = at;
  s.radius = radius;
  return addPart(s);
}

bool CompoundCollider::addBox(const Vec3& at, const Quat& rotation, const Vec3& size) {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = at;
  s.rotation = rotation;
  s.size = size;
  return addPart(s);
}

bool CompoundCollider::addCapsule(const Vec3& at, const Quat& rotation, float radius, float height, int axis) {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = at;
  s.rotation = rotation;
  s.radius = radius;
  s.height = height;
  s.axis = axis;
  return addPart(s);
}

bool CompoundCollider::addCylinder(const Vec3& at, const Quat& rotation, float radius, float height, int axis) {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Cylinder;
  s.center = at;
  s.rotation = rotation;
  s.radius = radius;
  s.height = height;
  s.axis = axis;
  return addPart(s);
}

void CompoundCollider::clear() {
  parts_.clear();
  geometryChanged();
}

bool CompoundCollider::buildRing(float ringRadius, float tubeRadius, int segments) {
  if (!sizeOk(ringRadius) || !sizeOk(tubeRadius) || ringRadius <= 0 || segments < 3) {
    log::warningf("Collider on '{}': ring (radius {}, tube {}, {} segments) refused", ownerName(), ringRadius,
                  tubeRadius, segments);
    return false;
  }
  // Cleared only after the checks, so a refused ring leaves the earlier parts in place.
  parts_.clear();
  // Each capsule lies along a chord between two points of the circle; its caps round off the joints.
  const float step = 2.0f * kPi / static_cast<float>(segments);
  // With ringRadius 1 and 6 segments the step is 60 degrees, the chord 1 and the apothem below
  // about 0.866.
  const float chord = 2.0f * ringRadius * std::sin(step * 0.5f);
  for (int i = 0; i < segments; ++i) {
    const float mid = step * (static_cast<float>(i) + 0.5f);
    const float apothem = ringRadius * std::cos(step * 0.5f);
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = Vec3(apothem * std::cos(mid), 0.0f, apothem * std::sin(mid));
    // The chord runs along the circle's tangent at `mid`: (-sin, 0, cos). The capsule's axis is x.
    const Vec3 tangent(-std::sin(mid), 0.0f, std::cos(mid));
    // Where the tangent is (-1, 0, 0) the half turn has no unique axis, but a capsule looks the
    // same whichever is picked.
    s.rotation = glm::rotation(Vec3(1, 0, 0), tangent);
    s.radius = tubeRadius;
    // Height includes the caps, so a tube radius at each end puts the cap centers on the chord's
    // ends, where the neighbours' caps sit too.
    s.height = chord + 2.0f * tubeRadius;
    s.axis = 0;
    parts_.push_back(s);
  }
  // Reported once for the whole ring, as the loop bypasses addPart.
  geometryChanged();
  return true;
}

void CompoundCollider::shapes(std::vector<ColliderShape>& out) const {
  for (const ColliderShape& p : parts_) {
    out.push_back(p);
    // Shifts the copy, not the stored part, so repeated calls do not add the center twice.
    out.back().center += center();
  }
}

}  // namespace engine
