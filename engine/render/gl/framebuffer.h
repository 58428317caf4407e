// An offscreen colour + depth framebuffer: frames for tests, benches and offscreen runs go here.
#pragma once

#include "engine/render/renderer.h"

#include "engine/render/gl/gl_api.h"

namespace engine::render {

class Framebuffer {
 public:
  Framebuffer() = default;
  ~Framebuffer();
  Framebuffer(const Framebuffer&) = delete;
  Framebuffer& operator=(const Framebuffer&) = delete;

  // (Re)creates storage of that size; false when the driver refuses it.
  bool resize(int width, int height);
  RenderTarget target() const { return {fbo_, width_, height_}; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void release();
  GLuint fbo_ = 0, color_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace engine::render
