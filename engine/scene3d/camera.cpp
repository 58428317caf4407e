/*
 * Converts points between world, viewport and screen space and builds the matching matrices and
 * rays. The pixel rect gives the aspect, which with the field of view or orthographic size gives
 * the half extents that both directions of conversion share. Screen conversions only map pixels to
 * the 0..1 viewport range and leave the rest to the viewport versions. Results follow the current
 * screen size, since nothing is cached.
 */
#include "engine/scene3d/camera.h"

#include "engine/core/object.h"
#include "engine/scene3d/screen.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Keeps projections finite for points on the camera plane.
float safeDepth(float z) {
  constexpr float kMin = 1e-6f;
  // Keeps the sign, so a point just behind the camera stays behind.
  if (std::fabs(z) < kMin) return z < 0 ? -kMin : kMin;
  return z;
}
}  // namespace

Vec4 Camera::pixelRect() const {
  Vec2 s = screen::size();
  return {viewport.x * s.x, viewport.y * s.y, viewport.width * s.x, viewport.height * s.y};
}

float Camera::aspect() const {
  Vec4 r = pixelRect();
  // A rect without height counts as square, which avoids dividing by zero.
  return r.w > 0 ? r.z / r.w : 1.0f;
}

float Camera::verticalFieldOfView() const {
  if (!(minHorizontalFieldOfView > 0) || minHorizontalFieldOfView >= 180.0f) return fieldOfView;
  const float a = aspect();
  const float across = std::tan(minHorizontalFieldOfView * 0.5f * kDeg2Rad);
  if (std::tan(fieldOfView * 0.5f * kDeg2Rad) * a >= across) return fieldOfView;
  // With both fields at 60 and an aspect of 0.5, tan(30°) / 0.5 = 1.155, so the vertical field
  // widens to about 98 degrees. The 170 cap keeps the tangent finite on extremely narrow rects.
  return std::min(2.0f * std::atan(across / a) * kRad2Deg, 170.0f);
}

Vec2 Camera::halfExtents() const {
  float a = aspect();
  if (orthographic()) return {orthographicSize * a, orthographicSize};
  float t = std::tan(verticalFieldOfView() * 0.5f * kDeg2Rad);
  return {t * a, t};
}

Mat4 Camera::viewMatrix() const {
  const Transform& tr = transform();
  Mat4 cameraToWorld = glm::translate(Mat4(1.0f), tr.position()) * glm::mat4_cast(tr.rotation());
  return glm::inverse(cameraToWorld);
}

Mat4 Camera::projectionMatrix() const {
  if (orthographic()) {
    Vec2 h = halfExtents();
    return glm::orthoLH_NO(-h.x, h.x, -h.y, h.y, nearClip, farClip);
  }
  return glm::perspectiveLH_NO(verticalFieldOfView() * kDeg2Rad, aspect(), nearClip, farClip);
}

Vec3 Camera::worldToViewportPoint(const Vec3& world) const {
  const Transform& tr = transform();
  Vec3 local = glm::inverse(tr.rotation()) * (world - tr.position());
  Vec2 h = halfExtents();
  Vec2 ndc;
  if (orthographic()) {
    ndc = {local.x / h.x, local.y / h.y};
  } else {
    // Only the division uses the adjusted depth; the result carries the raw local.z.
    float z = safeDepth(local.z);
    ndc = {local.x / (z * h.x), local.y / (z * h.y)};
  }
  return {(ndc.x + 1) * 0.5f, (ndc.y + 1) * 0.5f, local.z};
}

Vec3 Camera::viewportToWorldPoint(const Vec3& v) const {
  Vec2 h = halfExtents();
  Vec2 ndc(v.x * 2 - 1, v.y * 2 - 1);
  // Perspective offsets grow with depth, undoing the division in worldToViewportPoint; at depth 0
  // each viewport point lands on the camera position.
  Vec3 local = orthographic() ? Vec3(ndc.x * h.x, ndc.y * h.y, v.z) : Vec3(ndc.x * h.x * v.z, ndc.y * h.y * v.z, v.z);
  const Transform& tr = transform();
  return tr.position() + tr.rotation() * local;
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
  Vec3 v = worldToViewportPoint(world);
  Vec4 r = pixelRect();
  return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

Vec3 Camera::screenToWorldPoint(const Vec3& s) const {
  Vec4 r = pixelRect();
  Vec3 v((s.x - r.x) / (r.z > 0 ? r.z : 1.0f), (s.y - r.y) / (r.w > 0 ? r.w : 1.0f), s.z);
  return viewportToWorldPoint(v);
}

Ray Camera::viewportPointToRay(const Vec2& v) const {
  Vec3 nearPoint = viewportToWorldPoint({v.x, v.y, nearClip});
  if (orthographic()) return {nearPoint, transform().forward()};
  Vec3 dir = nearPoint - transform().position();
  float len = glm::length(dir);
  // With nearClip at 0 the near point is the camera position itself and gives no direction, so
  // forward is used.
  return {nearPoint, len > 0 ? dir / len : transform().forward()};
}

Ray Camera::screenPointToRay(const Vec2& s) const {
  Vec4 r = pixelRect();
  return viewportPointToRay({(s.x - r.x) / (r.z > 0 ? r.z : 1.0f), (s.y - r.y) / (r.w > 0 ? r.w : 1.0f)});
}

}  // namespace engine
