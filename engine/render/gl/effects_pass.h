// Particles (camera-facing quads) and trails (ribbons facing the camera), built on the CPU
// into one stream of world-space vertices per view, drawn after the transparent meshes.
#pragma once

#include "engine/render/gl/gl_program.h"
#include "engine/render/gl/gl_shared.h"

#include <string>
#include <vector>

namespace engine::render {

class EffectsPass {
 public:
  ~EffectsPass();
  bool init(GlShared& shared, std::string& error);
  void draw(const RenderFrame& frame, const ViewContext& view);

 private:
  struct Vertex {
    float x, y, z;
    float u, v;
    uint8_t r, g, b, a;
  };
  struct Batch {
    Blend blend;
    GLuint texture;
    int shape;
    GLenum mode;
    uint32_t first, count;  // vertices (strips) or indices (quads)
    bool indexed;
  };
  void setBlend(Blend b);
  void ensureQuadIndices(size_t quads);

  GlShared* shared_ = nullptr;
  GlProgram program_;
  GLint viewProj_ = -1, texture_ = -1, shape_ = -1;
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
  size_t quadIndexCapacity_ = 0;
  std::vector<Vertex> vertices_;
  std::vector<Batch> batches_;
  std::vector<uint32_t> order_;
  std::vector<float> depth_;
  std::vector<uint32_t> indices_;
};

}  // namespace engine::render
