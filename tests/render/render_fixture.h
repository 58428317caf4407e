// Offscreen GL for render tests: a surfaceless EGL context, the GL renderer and a framebuffer.
// A machine without a context fails the test (never skips it), and pixel statistics helpers.
#pragma once

#include "engine/render/gl/framebuffer.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/offscreen_context.h"
#include "engine/render/picture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace hvtest {

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Draws the frame into the framebuffer (resized to the frame's size) and reads it back.
  engine::render::Picture draw(const engine::render::RenderFrame& frame);
  // Saves the picture under build/test-output/render (for looking at a failure).
  void keep(const engine::render::Picture& img, const std::string& name);

  std::unique_ptr<engine::render::OffscreenContext> context_;
  std::unique_ptr<engine::render::GlRenderer> renderer_;
  std::unique_ptr<engine::render::Framebuffer> target_;
};

// Pixel statistics. Rectangles use screen pixels: origin bottom left, y up.
struct PixelRect {
  int x, y, w, h;
};
float luminance(engine::render::Rgba8 c);
engine::render::Rgba8 pixelAt(const engine::render::Picture& img, int x, int yFromBottom);
// Mean luminance (0..255) over a rectangle.
float meanLuminance(const engine::render::Picture& img, PixelRect r);
// Mean colour channels (0..255) over a rectangle.
glm::vec3 meanColor(const engine::render::Picture& img, PixelRect r);
// Pixels for which `pred` holds, optionally only inside `r`.
int countPixels(const engine::render::Picture& img, const std::function<bool(engine::render::Rgba8)>& pred);
int countPixels(const engine::render::Picture& img, PixelRect r, const std::function<bool(engine::render::Rgba8)>& pred);
// Bounding box (screen pixels) of the pixels where `pred` holds; w = 0 when none.
PixelRect boundsOf(const engine::render::Picture& img, const std::function<bool(engine::render::Rgba8)>& pred);

}  // namespace hvtest
