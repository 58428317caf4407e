/*
 * Derives a frame's draw calls and triangles from the sizes of its lists, without touching the
 * target. Each render call starts from fresh stats, so stats() describes the last frame while the
 * frame counter runs on.
 */
#include "engine/render/null_renderer.h"

namespace engine::render {

void NullRenderer::render(const RenderFrame& frame, const RenderTarget&) {
  stats_ = FrameStats{};
  for (const auto& m : frame.meshes) {
    if (!m.mesh) continue;
    ++stats_.meshesDrawn;
    ++stats_.drawCalls;
    stats_.triangles += static_cast<int64_t>(m.mesh->triangleCount());
  }
  stats_.drawCalls += static_cast<int>(frame.particles.size() + frame.trails.size());
  for (const auto& p : frame.particles) stats_.triangles += 2 * static_cast<int64_t>(p.count);
  // A strip of n points has n - 1 segments of two triangles, so 5 points give 8; the test keeps a
  // count of 0 from being decremented.
  for (const auto& t : frame.trails) stats_.triangles += t.count > 1 ? 2 * static_cast<int64_t>(t.count - 1) : 0;
  stats_.uiDrawCalls = static_cast<int>(frame.canvases.size());
  stats_.drawCalls += stats_.uiDrawCalls;
  stats_.triangles += 2 * static_cast<int64_t>(frame.uiQuads.size());
  stats_.gpuMilliseconds = -1;
  ++frames_;
}

bool NullRenderer::capture(Picture&, std::string* error) {
  if (error) *error = "the null renderer draws no pictures (run with --offscreen for screenshots)";
  return false;
}

}  // namespace engine::render
