// Position, rotation and scale of a scene object relative to its parent.
#pragma once

#include "engine/core/math.h"

namespace engine {

class GameObject;

// The local fields are the only state; world getters and setters derive from them and the parents.
// Rotation setters that take a quaternion normalize it, as the conversions to matrices and
// directions expect unit length.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  GameObject& gameObject() const { return owner_; }
  // Null for a root. The link is read from the owning object, so reparenting needs no update here.
  Transform* parent() const;

  const Vec3& localPosition() const { return localPosition_; }
  void setLocalPosition(const Vec3& p) { localPosition_ = p; }
  const Quat& localRotation() const { return localRotation_; }
  void setLocalRotation(const Quat& q) { localRotation_ = glm::normalize(q); }
  const Vec3& localScale() const { return localScale_; }
  void setLocalScale(const Vec3& s) { localScale_ = s; }
  // Derived from the quaternion, so the angles can differ from those set: a full extra turn is not
  // remembered.
  Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
  void setLocalEulerAngles(const Vec3& e) { localRotation_ = quatFromEuler(e); }

  Vec3 position() const;
  void setPosition(const Vec3& p);
  Quat rotation() const;
  void setRotation(const Quat& q);
  Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
  void setEulerAngles(const Vec3& e) { setRotation(quatFromEuler(e)); }
  // Scale in the world, ignoring any skew from rotated parents.
  Vec3 lossyScale() const;

  Vec3 right() const { return rotation() * axis::right; }
  Vec3 up() const { return rotation() * axis::up; }
  Vec3 forward() const { return rotation() * axis::forward; }
  void setForward(const Vec3& f) { setRotation(lookRotation(f)); }

  Mat4 localToWorld() const;
  // Inverts the whole matrix on each call, and needs every scale up the chain to be nonzero.
  Mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
  Vec3 transformPoint(const Vec3& p) const;
  Vec3 inverseTransformPoint(const Vec3& p) const;
  // Directions ignore scale; vectors use it.
  Vec3 transformDirection(const Vec3& d) const { return rotation() * d; }
  // Undoes transformDirection: rotation only, so length is kept.
  Vec3 inverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }
  Vec3 transformVector(const Vec3& v) const;

  void translate(const Vec3& delta, bool inWorld = false);
  // Rotates by Euler degrees about local axes, or world axes when inWorld.
  void rotate(const Vec3& eulerDegrees, bool inWorld = false);
  // Moves the position around the point and turns the object by the same angle, so it keeps the
  // same side towards the point.
  void rotateAround(const Vec3& point, const Vec3& axisVec, float degrees);
  void lookAt(const Vec3& target, const Vec3& worldUp = axis::up);

 private:
  // A reference, so the owner must outlive this transform.
  GameObject& owner_;
  Vec3 localPosition_{0, 0, 0};
  // Identity rotation, with the real part first.
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
};

}  // namespace engine
