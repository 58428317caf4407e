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

// Draws the 3D views that sit inside the UI (RenderFrame::uiViews) when the UI reaches them.
class UiViewDrawer {
 public:
  virtual void drawUiView(const RenderFrame& frame, const View& view) = 0;

 protected:
  ~UiViewDrawer() = default;
};

class UiPass {
 public:
  ~UiPass();
  bool init(GlShared& shared, std::string& error);
  // Views in the UI go to `views` in their place of the order (skipped when null).
  void draw(const RenderFrame& frame, int targetWidth, int targetHeight, UiViewDrawer* views = nullptr);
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
  enum Kind : uint8_t { kShapes = 0, kIcons = 1, kGlyphs = 2 };
  // Quads of one program, image and canvas, drawn with one call. A quad may join an earlier
  // batch when no quad drawn in between overlaps it, so the picture stays the same.
  struct Batch {
    uint32_t canvas = 0;
    Kind kind = kShapes;
    GLuint image = 0;
    Vec2 min{0}, max{0};
    std::vector<uint32_t> quads;
    uint32_t firstIndex = 0;
  };
  struct Program {
    GlProgram program;
    GLint pixelsToClip = -1, atlasSize = -1, atlasSpread = -1, atlasSampler = -1, imageSampler = -1;
  };
  void addQuad(const UiQuad& q, const UiItem& item, uint32_t canvas, GLuint image);
  void addText(const RenderFrame& frame, const UiText& t, const UiItem& item, uint32_t canvas);
  void pushQuad(const Vertex& proto, const Vec2& origin, const Vec2& ax, const Vec2& ay, const Vec4& uvRect, bool atlasUv,
                uint32_t canvas, Kind kind, GLuint image);
  Batch& place(uint32_t canvas, Kind kind, GLuint image, Vec2 mn, Vec2 mx);
  void uploadAtlas();
  // Draws the quads gathered so far and starts afresh.
  void flush(const RenderFrame& frame);

  GlShared* shared_ = nullptr;
  Program programs_[3];
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0, atlasTex_ = 0;
  uint64_t atlasVersion_ = 0;
  int atlasW_ = 0, atlasH_ = 0;
  bool atlasOk_ = false;
  size_t batchCount_ = 0;  // batches_ in use this frame (the rest keep their storage)
  std::vector<Vec4> quadBounds_;  // per quad: min x, min y, max x, max y
  GlyphAtlas atlas_;
  TextLayouter layouter_;
  TextLayout layout_;
  std::vector<Vertex> vertices_;
  std::vector<Batch> batches_;
  std::vector<uint32_t> indices_;
};

}  // namespace engine::render
