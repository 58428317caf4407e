/*
 * Owns a framebuffer object with one colour and one depth-stencil renderbuffer, recreated by
 * resize when the size changes and freed by release, which needs the GL context current.
 */
#include "engine/render/gl/framebuffer.h"

namespace engine::render {

Framebuffer::~Framebuffer() { release(); }

void Framebuffer::release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_) glDeleteRenderbuffers(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  fbo_ = color_ = depth_ = 0;
}

bool Framebuffer::resize(int width, int height) {
  // fbo_ is tested too because a failed attempt keeps the size but zeroes the handles, so asking
  // for that size again retries.
  if (width == width_ && height == height_ && fbo_) return true;
  release();
  width_ = width;
  height_ = height;
  glGenFramebuffers(1, &fbo_);
  glGenRenderbuffers(1, &color_);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, color_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // Leaves framebuffer 0 bound, whatever was bound before.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) release();
  return ok;
}

}  // namespace engine::render
