// The OpenGL ES 3.0 / desktop GL 3.3 core renderer (GL from libepoxy on the desktop, the system's
// GLES 3 on Android; see gl_api.h). Needs a current context; draws a RenderFrame into a target
// and can read the picture back.
#pragma once

#include "engine/render/renderer.h"
#include "engine/render/text/glyph_atlas.h"

#include <memory>
#include <string>

namespace engine::render {

class GlRenderer final : public Renderer {
 public:
  struct Options {
    int shadowMapSize = 512;
    bool gpuTimer = true;  // timer queries where the driver has them (not on software rasterizers)
  };

  // Null with a reason when the current context is missing or too old.
  static std::unique_ptr<GlRenderer> create(std::string& error);
  static std::unique_ptr<GlRenderer> create(std::string& error, const Options& options);
  ~GlRenderer() override;

  const char* name() const override { return "gl"; }
  void render(const RenderFrame& frame, const RenderTarget& target) override;
  const FrameStats& stats() const override;
  // Reads the target of the last frame (before the window swaps it away).
  bool capture(Picture& out, std::string* error = nullptr) override;

  // "OpenGL ES 3.2 Mesa ..." and the like.
  const std::string& versionString() const;
  // The GL_RENDERER string ("llvmpipe (LLVM 15.0.6, 256 bits)").
  const std::string& deviceString() const;
  bool isEs() const;
  bool hasGpuTimer() const;
  // The font atlas texts are drawn from (tests measure layouts with it).
  GlyphAtlas& glyphAtlas();

 private:
  struct Impl;
  explicit GlRenderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::render
