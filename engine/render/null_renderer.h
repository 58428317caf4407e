// The renderer of headless runs: draws nothing, but counts what a frame holds so headless
// runs can still report the load a frame would put on the GPU.
#pragma once

#include "engine/render/renderer.h"

namespace engine::render {

class NullRenderer final : public Renderer {
 public:
  const char* name() const override { return "null"; }
  void render(const RenderFrame& frame, const RenderTarget& target) override;
  const FrameStats& stats() const override { return stats_; }
  bool capture(Picture& out, std::string* error = nullptr) override;
  uint64_t framesRendered() const { return frames_; }

 private:
  FrameStats stats_;
  uint64_t frames_ = 0;
};

}  // namespace engine::render
