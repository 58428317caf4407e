// The directional light's shadow map: a depth texture over the part of the scene near the
// first view, fitted each frame to the casters there.
#pragma once

#include "engine/core/math.h"

#include "engine/render/gl/gl_api.h"

namespace engine::render {

class ShadowMap {
 public:
  ~ShadowMap();
  bool init(int size);
  int size() const { return size_; }
  GLuint texture() const { return texture_; }
  GLuint framebuffer() const { return fbo_; }

  // Fits the light's box: casters decide its width and height, casters and receivers its depth.
  // False when nothing casts inside the region (then no shadow this frame).
  bool fit(const Vec3& lightDirection, const Vec3& casterMin, const Vec3& casterMax, const Vec3& receiverMin,
           const Vec3& receiverMax);
  const Mat4& lightViewProj() const { return lightViewProj_; }
  // One texel's width in world units, as fitted.
  float texelSize() const { return texel_; }
  // World to shadow-texture coordinates (0..1 and depth 0..1).
  const Mat4& textureMatrix() const { return textureMatrix_; }

 private:
  GLuint texture_ = 0, fbo_ = 0;
  int size_ = 0;
  float texel_ = 0;
  Mat4 lightViewProj_{1.0f}, textureMatrix_{1.0f};
};

}  // namespace engine::render
