/*
 * Creates a depth-only framebuffer and computes, from the light's direction and two world-space
 * boxes, the matrices for drawing into it and sampling it. init must run before fit, which divides
 * by the size init stores. fit replaces the texel width and both matrices together; when it
 * returns false, they keep their former values.
 */
#include "engine/render/gl/shadow_map.h"

#include "engine/render/clip_space.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

ShadowMap::~ShadowMap() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (texture_) glDeleteTextures(1, &texture_);
}

bool ShadowMap::init(int size) {
  size_ = size;
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return ok;
}

bool ShadowMap::fit(const Vec3& direction, const Vec3& cMin, const Vec3& cMax, const Vec3& rMin, const Vec3& rMax) {
  if (cMin.x > cMax.x || cMin.y > cMax.y || cMin.z > cMax.z) return false;
  Vec3 fwd = glm::normalize(direction);
  // Within about 8 degrees of straight up or down, world up is nearly parallel to the light and
  // the cross product shrinks towards zero, so the z axis takes over.
  Vec3 upHint = std::fabs(fwd.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  Vec3 right = glm::normalize(glm::cross(upHint, fwd));
  Vec3 up = glm::cross(fwd, right);
  Mat4 lightToWorld(1.0f);
  lightToWorld[0] = Vec4(right, 0);
  lightToWorld[1] = Vec4(up, 0);
  lightToWorld[2] = Vec4(fwd, 0);
  Mat4 view = viewFromCamera(lightToWorld);

  Vec3 lo(1e30f), hi(-1e30f);
  for (int i = 0; i < 8; ++i) {
    Vec3 corner{(i & 1) ? cMax.x : cMin.x, (i & 2) ? cMax.y : cMin.y, (i & 4) ? cMax.z : cMin.z};
    Vec3 p = Vec3(view * Vec4(corner, 1));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  float zFar = hi.z;
  if (rMin.x <= rMax.x) {
    for (int i = 0; i < 8; ++i) {
      Vec3 corner{(i & 1) ? rMax.x : rMin.x, (i & 2) ? rMax.y : rMin.y, (i & 4) ? rMax.z : rMin.z};
      // Receivers can only push the far plane back: one in front of all casters cannot be
      // shadowed, so the near plane stays with the casters.
      zFar = std::max(zFar, (view * Vec4(corner, 1)).z);
    }
  }
  // Snap the box to whole texels so shadow edges hold still while the camera moves.
  float extent = std::max(hi.x - lo.x, hi.y - lo.y) + 0.2f;
  float texel = extent / static_cast<float>(size_);
  texel_ = texel;
  // With 2048 texels and an extent of 20.48, a texel is 0.01 and a centre at 3.456 moves down to
  // 3.45.
  float cx = std::floor((lo.x + hi.x) * 0.5f / texel) * texel;
  float cy = std::floor((lo.y + hi.y) * 0.5f / texel) * texel;
  float half = extent * 0.5f;
  Mat4 proj = glOrthographicBox(cx - half, cx + half, cy - half, cy + half, lo.z - 0.5f, zFar + 0.5f);
  lightViewProj_ = proj * view;
  // Maps clip -1..1 to 0..1 on each axis: -1 gives -0.5 + 0.5 = 0, and 1 gives 1.
  Mat4 bias(0.5f);
  bias[3] = Vec4(0.5f, 0.5f, 0.5f, 1.0f);
  textureMatrix_ = bias * lightViewProj_;
  return true;
}

}  // namespace engine::render
