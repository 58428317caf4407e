// The UI: every canvas in sorting order, its quads (signed-distance shapes, images, fills)
// and texts (glyphs from the font atlas with shadow and outline) as batched quads.
#pragma once

#include "engine/render/gl/gl_program.h"
#include "engine/render/gl/gl_shared.h"
#include "engine/render/text/glyph_atlas.h"
#include "engine/render/text/text_layout.h"

#include <string>
#include <vector>

namespace engine::render {

class UiPass {
 public:
  ~UiPass();
  bool init(GlShared& shared, std::string& error);
  void draw(const RenderFrame& frame, int targetWidth, int targetHeight);
  GlyphAtlas& atlas() { return atlas_; }

 private:
  struct Vertex {
    float pos[2];
    float local[2];
    float uv[2];
    uint8_t color[4];
    uint8_t color2[4];
    uint8_t border[4];
    float box[4];
    float style[4];
    float extra[4];
    float clip[4];
  };
  struct Batch {
    uint32_t canvas;
    GLuint image;
    uint32_t firstQuad, quads;
  };
  void addQuad(const UiQuad& q, const UiItem& item, uint32_t canvas, GLuint image);
  void addText(const RenderFrame& frame, const UiText& t, const UiItem& item, uint32_t canvas);
  void pushQuadVertices(const Vertex& proto, const Vec2& origin, const Vec2& ax, const Vec2& ay, const Vec4& uvRect,
                        bool atlasUv);
  void openBatch(uint32_t canvas, GLuint image);
  void uploadAtlas();
  void ensureIndices(size_t quads);

  GlShared* shared_ = nullptr;
  GlProgram program_;
  GLint pixelsToClip_ = -1, atlasSize_ = -1, atlasSpread_ = -1, atlasSampler_ = -1, imageSampler_ = -1;
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0, atlasTex_ = 0;
  uint64_t atlasVersion_ = 0;
  int atlasW_ = 0, atlasH_ = 0;
  bool atlasOk_ = false;
  size_t vboCapacity_ = 0, indexCapacity_ = 0;
  GlyphAtlas atlas_;
  TextLayouter layouter_;
  TextLayout layout_;
  std::vector<Vertex> vertices_;
  std::vector<Batch> batches_;
  std::vector<uint32_t> indices_;
};

}  // namespace engine::render
