// The renderer interface the shells drive: draw one frame into a target, tell what it cost,
// read the picture back. GlRenderer draws for real; NullRenderer only counts (headless).
#pragma once

#include "engine/render/frame.h"
#include "engine/render/picture.h"

#include <cstdint>
#include <string>

namespace engine::render {

// Where a frame goes: a GL framebuffer name (0 the window's) and its size in pixels.
struct RenderTarget {
  uint32_t framebuffer = 0;
  int width = 0, height = 0;
};

struct FrameStats {
  int drawCalls = 0;        // every draw call of the frame, shadow pass included
  int shadowDrawCalls = 0;
  int uiDrawCalls = 0;
  int64_t triangles = 0;    // triangles submitted, shadow pass included
  int meshesDrawn = 0;      // mesh draws after culling (before instancing merges them)
  int meshesCulled = 0;
  int meshesOutOfShadow = 0;  // receivers drawn without the shadow lookup: no shadow can reach them
  int glyphs = 0;
  int uploads = 0;          // meshes and textures sent to the GPU this frame
  double cpuMilliseconds = 0;  // time spent in render()
  double gpuMilliseconds = -1; // GPU time of a recent frame; -1 when the driver cannot tell
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual const char* name() const = 0;
  virtual void render(const RenderFrame& frame, const RenderTarget& target) = 0;
  virtual const FrameStats& stats() const = 0;
  // Reads the last frame's picture back; false (with a reason) where there is none.
  virtual bool capture(Picture& out, std::string* error = nullptr) = 0;
};

}  // namespace engine::render
