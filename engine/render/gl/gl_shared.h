// What the GL renderer's passes share during one frame: caches, the instance stream,
// the statistics being counted, and the view being drawn.
#pragma once

#include "engine/render/frame.h"
#include "engine/render/gl/gpu_cache.h"
#include "engine/render/renderer.h"

#include "engine/render/gl/gl_api.h"

#include <vector>

namespace engine::render {

// Fills the buffer bound to `target` with `bytes` of `data`, in fresh storage of that size.
void streamBuffer(GLenum target, const void* data, size_t bytes);

struct GlShared {
  bool es = true;
  MeshCache meshes;
  TextureCache textures;
  FrameStats* stats = nullptr;
  // One stream buffer for per-instance data (model matrix and tint), refilled per pass.
  GLuint instanceBuffer = 0;

  // Sends `bytes` to the instance buffer (fresh storage of that size).
  void uploadInstances(const void* data, GLsizeiptr bytes);
  void countDraw(int64_t triangles) {
    ++stats->drawCalls;
    stats->triangles += triangles;
  }
};

// One view of the frame, worked out once for every pass.
struct ViewContext {
  Mat4 view{1.0f}, projection{1.0f}, viewProj{1.0f};
  Vec3 position{0}, forward{0, 0, 1}, right{1, 0, 0}, up{0, 1, 0};
  Vec4 planes[6];  // frustum planes (xyz normal pointing in, w offset)
  int x = 0, y = 0, width = 1, height = 1;  // viewport in target pixels
  uint32_t cullingMask = 0xffffffffu;

  void setUp(const View& v, int targetWidth, int targetHeight);
  // False when the box is wholly outside the view.
  bool sees(const Vec3& boxMin, const Vec3& boxMax) const;
  // Distance along the view direction.
  float depthOf(const Vec3& p) const { return glm::dot(p - position, forward); }
};

// World-space box of a local box under a transform.
void transformBounds(const Mat4& m, const Vec3& localMin, const Vec3& localMax, Vec3& outMin, Vec3& outMax);

}  // namespace engine::render
