#include "engine/render/clip_space.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace engine::render {

Mat4 viewFromCamera(const Mat4& cameraToWorld) {
  // Cameras are never drawn with their scale: keep rotation and position only.
  Vec3 x = glm::normalize(Vec3(cameraToWorld[0]));
  Vec3 y = glm::normalize(Vec3(cameraToWorld[1]));
  Vec3 z = glm::normalize(Vec3(cameraToWorld[2]));
  Mat4 rigid(1.0f);
  rigid[0] = Vec4(x, 0);
  rigid[1] = Vec4(y, 0);
  rigid[2] = Vec4(z, 0);
  rigid[3] = cameraToWorld[3];
  return glm::inverse(rigid);
}

Mat4 glPerspective(float fovYDegrees, float aspect, float nearClip, float farClip) {
  return glm::perspectiveLH_NO(fovYDegrees * kDeg2Rad, aspect, nearClip, farClip);
}

Mat4 glOrthographic(float halfHeight, float aspect, float nearClip, float farClip) {
  float hw = halfHeight * aspect;
  return glm::orthoLH_NO(-hw, hw, -halfHeight, halfHeight, nearClip, farClip);
}

Mat4 glOrthographicBox(float left, float right, float bottom, float top, float nearClip, float farClip) {
  return glm::orthoLH_NO(left, right, bottom, top, nearClip, farClip);
}

Mat4 glScreenPixels(float width, float height) {
  return glm::orthoLH_NO(0.0f, width, 0.0f, height, -1.0f, 1.0f);
}

bool shadowCanReach(const Vec3& direction, const Vec3& casterMin, const Vec3& casterMax, const Vec3& receiverMin,
                    const Vec3& receiverMax, float margin) {
  const Vec3 cCentre = 0.5f * (casterMin + casterMax), cHalf = 0.5f * (casterMax - casterMin) + Vec3(margin);
  const Vec3 rCentre = 0.5f * (receiverMin + receiverMax), rHalf = 0.5f * (receiverMax - receiverMin);
  const Vec3 d = glm::normalize(direction);
  // The swept caster is the Minkowski sum of its box and a ray along d: its faces are the box's
  // and the planes through a box edge and d. Any of those normals that parts the two is enough.
  const Vec3 axes[6] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, glm::cross(Vec3(1, 0, 0), d), glm::cross(Vec3(0, 1, 0), d),
                        glm::cross(Vec3(0, 0, 1), d)};
  for (const Vec3& a : axes) {
    const float length = glm::length(a);
    if (length < 1e-6f) continue;  // d along a world axis: that cross product is no axis
    const Vec3 n = a / length;
    const Vec3 absN = glm::abs(n);
    const float c = glm::dot(cCentre, n), cReach = glm::dot(cHalf, absN);
    const float r = glm::dot(rCentre, n), rReach = glm::dot(rHalf, absN);
    const float along = glm::dot(d, n);
    // The caster's interval on the axis, stretched without end the way the light goes.
    const float lo = along < -1e-6f ? -INFINITY : c - cReach;
    const float hi = along > 1e-6f ? INFINITY : c + cReach;
    if (r + rReach < lo || r - rReach > hi) return false;
  }
  return true;
}

}  // namespace engine::render
