#include "engine/render/clip_space.h"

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

}  // namespace engine::render
