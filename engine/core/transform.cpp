/*
 * Stores only the pose relative to the parent and works out world values by recursing up the
 * parent chain on each call. Nothing is cached, so a parent's move shows at once and the cost
 * grows with depth. World setters convert back into the parent's space before storing.
 */
#include "engine/core/transform.h"

#include "engine/core/object.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

Transform* Transform::parent() const {
  GameObject* p = owner_.parent();
  return p ? &p->transform() : nullptr;
}

Mat4 Transform::localToWorld() const {
  // Scale applies first, then rotation, then translation: with scale 2, no rotation and position
  // (5,0,0), the point (1,0,0) lands at (7,0,0).
  Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
               glm::scale(Mat4(1.0f), localScale_);
  if (Transform* p = parent()) return p->localToWorld() * local;
  return local;
}

Vec3 Transform::position() const {
  if (Transform* p = parent()) return p->transformPoint(localPosition_);
  return localPosition_;
}

void Transform::setPosition(const Vec3& pos) {
  if (Transform* p = parent()) localPosition_ = p->inverseTransformPoint(pos);
  else localPosition_ = pos;
}

Quat Transform::rotation() const {
  if (Transform* p = parent()) return glm::normalize(p->rotation() * localRotation_);
  return localRotation_;
}

void Transform::setRotation(const Quat& q) {
  // Solves parent * local = q for local, so the inverse must stand on the left.
  if (Transform* p = parent()) localRotation_ = glm::normalize(glm::inverse(p->rotation()) * q);
  else localRotation_ = glm::normalize(q);
}

Vec3 Transform::lossyScale() const {
  if (Transform* p = parent()) return p->lossyScale() * localScale_;
  return localScale_;
}

Vec3 Transform::transformPoint(const Vec3& p) const { return Vec3(localToWorld() * Vec4(p, 1.0f)); }

Vec3 Transform::inverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocal() * Vec4(p, 1.0f)); }

Vec3 Transform::transformVector(const Vec3& v) const { return Vec3(localToWorld() * Vec4(v, 0.0f)); }

void Transform::translate(const Vec3& delta, bool inWorld) {
  // A local delta is turned but not scaled, so its length holds in world units.
  setPosition(position() + (inWorld ? delta : transformDirection(delta)));
}

void Transform::rotate(const Vec3& eulerDegrees, bool inWorld) {
  Quat r = quatFromEuler(eulerDegrees);
  if (inWorld) setRotation(r * rotation());
  else localRotation_ = glm::normalize(localRotation_ * r);
}

void Transform::rotateAround(const Vec3& point, const Vec3& axisVec, float degrees) {
  Quat r = angleAxis(degrees, axisVec);
  setPosition(point + r * (position() - point));
  setRotation(r * rotation());
}

void Transform::lookAt(const Vec3& target, const Vec3& worldUp) {
  Vec3 d = target - position();
  // Compares squared length, so a target within about 1e-6 units gives no usable direction and the
  // rotation stays.
  if (glm::dot(d, d) > 1e-12f) setRotation(lookRotation(d, worldUp));
}

}  // namespace engine
