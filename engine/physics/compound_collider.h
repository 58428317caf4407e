// A collider made of several primitives that reports as one (a rim built as a ring of capsules).
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class CompoundCollider : public Collider {
 public:
  // Each part is in the object's local frame, before the collider's center is applied.
  // Refused with a log line (returns false) when a size is negative or not finite.
  bool addSphere(const Vec3& at, float radius);
  bool addBox(const Vec3& at, const Quat& rotation, const Vec3& size);
  bool addCapsule(const Vec3& at, const Quat& rotation, float radius, float height, int axis = 1);
  bool addCylinder(const Vec3& at, const Quat& rotation, float radius, float height, int axis = 1);
  void clear();
  size_t partCount() const { return parts_.size(); }

  // A horizontal ring (in the local x-z plane, around the local origin) of `segments` capsules
  // whose ends meet: ringRadius to the tube's center line, tubeRadius the tube's thickness.
  bool buildRing(float ringRadius, float tubeRadius, int segments);

  void shapes(std::vector<ColliderShape>& out) const override;

 private:
  bool addPart(const ColliderShape& part);
  std::vector<ColliderShape> parts_;
};

}  // namespace engine
