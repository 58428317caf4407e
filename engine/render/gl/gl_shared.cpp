#include "engine/render/gl/gl_shared.h"

#include "engine/render/clip_space.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

void streamBuffer(GLenum target, const void* data, size_t bytes) {
  // Fresh storage of just this size each time: the old one stays with the frames in flight
  // that read it until they are done. Storage kept at the largest size ever sent (a menu full
  // of text) would cost that much again in every frame in flight.
  glBufferData(target, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_DRAW);
  if (bytes > 0) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

void GlShared::uploadInstances(const void* data, GLsizeiptr bytes) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  streamBuffer(GL_ARRAY_BUFFER, data, static_cast<size_t>(bytes));
}

void ViewContext::setUp(const View& v, int targetWidth, int targetHeight) {
  x = static_cast<int>(std::lround(v.viewport.x * static_cast<float>(targetWidth)));
  y = static_cast<int>(std::lround(v.viewport.y * static_cast<float>(targetHeight)));
  width = std::max(1, static_cast<int>(std::lround(v.viewport.z * static_cast<float>(targetWidth))));
  height = std::max(1, static_cast<int>(std::lround(v.viewport.w * static_cast<float>(targetHeight))));
  float aspect = static_cast<float>(width) / static_cast<float>(height);
  view = viewFromCamera(v.cameraToWorld);
  projection = v.orthographic ? glOrthographic(v.orthographicSize, aspect, v.nearClip, v.farClip)
                              : glPerspective(v.fieldOfView, aspect, v.nearClip, v.farClip);
  viewProj = projection * view;
  position = Vec3(v.cameraToWorld[3]);
  forward = glm::normalize(Vec3(v.cameraToWorld[2]));
  right = glm::normalize(Vec3(v.cameraToWorld[0]));
  up = glm::normalize(Vec3(v.cameraToWorld[1]));
  cullingMask = v.cullingMask;
  // Rows of the clip matrix give the planes (Gribb and Hartmann).
  Mat4 t = glm::transpose(viewProj);
  planes[0] = t[3] + t[0];
  planes[1] = t[3] - t[0];
  planes[2] = t[3] + t[1];
  planes[3] = t[3] - t[1];
  planes[4] = t[3] + t[2];
  planes[5] = t[3] - t[2];
}

bool ViewContext::sees(const Vec3& mn, const Vec3& mx) const {
  for (const Vec4& p : planes) {
    Vec3 far{p.x >= 0 ? mx.x : mn.x, p.y >= 0 ? mx.y : mn.y, p.z >= 0 ? mx.z : mn.z};
    if (p.x * far.x + p.y * far.y + p.z * far.z + p.w < 0) return false;
  }
  return true;
}

void transformBounds(const Mat4& m, const Vec3& mn, const Vec3& mx, Vec3& outMin, Vec3& outMax) {
  // Arvo: each output axis is the translation plus the extreme of every column's contribution.
  Vec3 t(m[3]);
  outMin = t;
  outMax = t;
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) {
      float a = m[c][r] * mn[c], b = m[c][r] * mx[c];
      outMin[r] += std::min(a, b);
      outMax[r] += std::max(a, b);
    }
  }
}

}  // namespace engine::render
