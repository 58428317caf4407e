/*
 * Turns a frame's UI items into textured quads and draws them in few calls while keeping the
 * painter's order. draw walks the items of each canvas; addQuad and addText fill a vertex
 * template, pushQuad expands it to four corners, and place picks the batch that takes the quad.
 * flush uploads the atlas if it changed, builds the indices and issues one call per batch. Quad
 * ids index the bounds and, times four, the vertices, so these lists grow together and are cleared
 * together. init must have succeeded before draw.
 */
#include "engine/render/gl/ui_pass.h"

#include "engine/core/log.h"
#include "engine/render/gl/shaders.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace engine::render {
namespace {

// Clamps to 0..1 and rounds to the nearest byte. The alpha factor touches only the fourth channel,
// as blending multiplies the colour by it later: 0.5 * 0.5 = 0.25 gives 64.
void toBytes(const Vec4& c, float alpha, uint8_t out[4]) {
  for (int i = 0; i < 3; ++i) out[i] = static_cast<uint8_t>(std::clamp(c[i], 0.0f, 1.0f) * 255.0f + 0.5f);
  out[3] = static_cast<uint8_t>(std::clamp(c[3] * alpha, 0.0f, 1.0f) * 255.0f + 0.5f);
}

void set4(float out[4], float a, float b, float c, float d) {
  out[0] = a;
  out[1] = b;
  out[2] = c;
  out[3] = d;
}

constexpr float kGlyphMode = 100;

}  // namespace

UiPass::~UiPass() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
  if (atlasTex_) glDeleteTextures(1, &atlasTex_);
}

bool UiPass::init(GlShared& shared, std::string& error) {
  shared_ = &shared;
  // The order must match the Kind values, because flush picks a program by indexing with the
  // batch's kind.
  const char* defines[3] = {"#define UI_KIND 0\n", "#define UI_KIND 1\n", "#define UI_KIND 2\n"};
  for (int k = 0; k < 3; ++k) {
    Program& p = programs_[k];
    if (!p.program.build("ui", shaders::kUiVertex, shaders::kUiFragment, shared.es, error, defines[k])) return false;
    p.pixelsToClip = p.program.uniform("uPixelsToClip");
    p.atlasSize = p.program.uniform("uAtlasSize");
    p.atlasSpread = p.program.uniform("uAtlasSpread");
    p.atlasSampler = p.program.uniform("uAtlas");
    p.imageSampler = p.program.uniform("uImage");
    // glUniform1i writes to the program in use, so use() has to come first. The units, 0 for the
    // atlas and 1 for the image, are the ones flush binds.
    p.program.use();
    glUniform1i(p.atlasSampler, 0);
    glUniform1i(p.imageSampler, 1);
  }
  std::string why;
  atlasOk_ = atlas_.load(&why);
  // A missing atlas is not an error for init: shapes still draw, and addText returns early for
  // every text.
  if (!atlasOk_) log::warningf("texts will not be drawn: {}", why);

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glGenTextures(1, &atlasTex_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  auto attrib = [&](GLuint loc, GLint n, GLenum type, bool norm, size_t offset) {
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, n, type, norm ? GL_TRUE : GL_FALSE, stride, reinterpret_cast<void*>(offset));
  };
  attrib(0, 2, GL_FLOAT, false, offsetof(Vertex, pos));
  attrib(1, 2, GL_FLOAT, false, offsetof(Vertex, local));
  attrib(2, 2, GL_FLOAT, false, offsetof(Vertex, uv));
  attrib(3, 4, GL_UNSIGNED_BYTE, true, offsetof(Vertex, color));
  attrib(4, 4, GL_UNSIGNED_BYTE, true, offsetof(Vertex, color2));
  attrib(5, 4, GL_UNSIGNED_BYTE, true, offsetof(Vertex, border));
  attrib(6, 4, GL_FLOAT, false, offsetof(Vertex, box));
  attrib(7, 4, GL_FLOAT, false, offsetof(Vertex, style));
  attrib(8, 4, GL_FLOAT, false, offsetof(Vertex, extra));
  attrib(9, 4, GL_FLOAT, false, offsetof(Vertex, clip));
  // The vertex array records this binding, so it must be made while vao_ is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBindVertexArray(0);
  return true;
}

// Finds a batch for a quad with bounds mn..mx by walking back from the newest one. The walk ends
// at another canvas or at a batch with a quad under the new one, since joining anything older
// would put the new quad beneath it. If nothing fits, a new batch is opened. The caller adds the
// quad and grows the bounds. The reference is good only until the next call, which may reallocate
// batches_.
UiPass::Batch& UiPass::place(uint32_t canvas, Kind kind, GLuint image, Vec2 mn, Vec2 mx) {
  // The comparisons are strict, so quads that merely share an edge, one ending at x = 100 and the
  // next starting there, do not overlap.
  auto overlaps = [&](const Vec4& b) { return mn.x < b.z && b.x < mx.x && mn.y < b.w && b.y < mx.y; };
  for (size_t i = batchCount_; i-- > 0;) {
    Batch& b = batches_[i];
    if (b.canvas != canvas) break;  // canvases keep their order
    // Shapes without an image draw in any shape batch; the shader samples only when asked.
    bool fits = b.kind == kind && (image == 0 || b.image == image || b.image == 0);
    if (fits) {
      // A batch without an image takes on the first one that joins. After that, a quad with a
      // different image no longer fits.
      if (image) b.image = image;
      return b;
    }
    // Drawing past this batch is only safe when nothing in it lies under the new quad.
    if (overlaps({b.min.x, b.min.y, b.max.x, b.max.y})) {
      // The batch's overall box may cover gaps between its quads, so a hit there is checked
      // against each quad before the walk stops.
      bool hit = false;
      for (uint32_t q : b.quads)
        if (overlaps(quadBounds_[q])) {
          hit = true;
          break;
        }
      if (hit) break;
    }
  }
  // Old entries are reused with their quads' storage, so later frames need fewer allocations. Each
  // field that place or pushQuad reads is therefore reset below.
  if (batchCount_ == batches_.size()) batches_.emplace_back();
  Batch& b = batches_[batchCount_++];
  b.canvas = canvas;
  b.kind = kind;
  b.image = image;
  b.quads.clear();
  // Inverted bounds make the first quad's min and max replace them outright.
  b.min = Vec2(1e30f);
  b.max = Vec2(-1e30f);
  return b;
}

void UiPass::pushQuad(const Vertex& proto, const Vec2& origin, const Vec2& ax, const Vec2& ay, const Vec4& uvRect,
                      bool atlasUv, uint32_t canvas, Kind kind, GLuint image) {
  const float w = glm::length(ax), h = glm::length(ay);
  Vec2 mn(1e30f), mx(-1e30f);
  for (int k = 0; k < 4; ++k) {
    // Corners 0 to 3 are the origin, origin + ax, origin + ay and origin + both. The index pattern
    // in flush relies on this order.
    float u = static_cast<float>(k & 1), v = static_cast<float>(k >> 1);
    Vertex vx = proto;
    Vec2 p = origin + ax * u + ay * v;
    mn = glm::min(mn, p);
    mx = glm::max(mx, p);
    vx.pos[0] = p.x;
    vx.pos[1] = p.y;
    // Local coordinates are measured from the centre in the quad's own axes, so a 40 wide quad
    // runs from -20 to 20 even when rotated.
    vx.local[0] = (u - 0.5f) * w;
    vx.local[1] = (v - 0.5f) * h;
    if (atlasUv) {
      vx.uv[0] = u ? uvRect.z : uvRect.x;
      vx.uv[1] = v ? uvRect.w : uvRect.y;
    } else {
      vx.uv[0] = uvRect.x + (uvRect.z - uvRect.x) * u;
      vx.uv[1] = uvRect.y + (uvRect.w - uvRect.y) * v;
    }
    vertices_.push_back(vx);
  }
  auto id = static_cast<uint32_t>(quadBounds_.size());
  quadBounds_.push_back({mn.x, mn.y, mx.x, mx.y});
  Batch& b = place(canvas, kind, image, mn, mx);
  b.quads.push_back(id);
  b.min = glm::min(b.min, mn);
  b.max = glm::max(b.max, mx);
}

void UiPass::addQuad(const UiQuad& q, const UiItem& item, uint32_t canvas, GLuint image) {
  Vertex v{};
  toBytes(q.color, item.alpha, v.color);
  toBytes(q.color2, item.alpha, v.color2);
  toBytes(q.borderColor, item.alpha, v.border);
  float w = glm::length(q.axisX), h = glm::length(q.axisY);
  set4(v.box, w * 0.5f, h * 0.5f, q.cornerRadius, q.borderWidth);
  // Adding 8 marks a quad with an image in the same float as its fill: fill 2 becomes 10. This
  // per-vertex mark lets quads with and without an image share a batch.
  float method = static_cast<float>(q.fill) + (image ? 8.0f : 0.0f);
  set4(v.style, static_cast<float>(q.shape), static_cast<float>(q.gradient), method, static_cast<float>(q.fillOrigin));
  set4(v.extra, std::clamp(q.fillAmount, 0.0f, 1.0f), q.softness, q.fillClockwise ? 1.0f : 0.0f, 0);
  std::memcpy(v.clip, &item.clip[0], sizeof v.clip);
  Kind kind = q.shape == UiShape::Rect || q.shape == UiShape::Ellipse || q.shape == UiShape::Ring ? kShapes : kIcons;
  pushQuad(v, q.origin, q.axisX, q.axisY, q.uvRect, false, canvas, kind, kind == kShapes ? image : 0);
}

void UiPass::addText(const RenderFrame& frame, const UiText& t, const UiItem& item, uint32_t canvas) {
  if (!atlasOk_ || (t.styled ? t.charCount == 0 : t.text.empty())) return;
  float w = glm::length(t.axisX), h = glm::length(t.axisY);
  // Also guards the divisions by w and h that make the unit axes below.
  if (w <= 0 || h <= 0) return;
  TextLayoutSettings s = t.settings;
  s.box = {w, h};
  if (t.styled) {
    // Widened to size_t before adding, so a large firstChar cannot wrap around in 32 bits and pass
    // the check.
    if (static_cast<size_t>(t.firstChar) + t.charCount > frame.styledChars.size()) return;
    layouter_.layoutStyled(atlas_, frame.styledChars.data() + t.firstChar, t.charCount, s, layout_);
  } else {
    layouter_.layout(atlas_, t.text, s, layout_);
  }
  if (layout_.glyphs.empty()) return;
  Vec2 ax = t.axisX / w, ay = t.axisY / h;
  shared_->stats->glyphs += static_cast<int>(layout_.glyphs.size());

  auto emit = [&](const PlacedGlyph& g, Vec2 offset, const Vec4& color, const Vec4& outlineColor, float outline,
                  float soft) {
    Vertex v{};
    toBytes(color, item.alpha, v.color);
    toBytes(outlineColor, item.alpha, v.border);
    set4(v.box, 0, 0, 0, outline);
    set4(v.style, kGlyphMode, 0, 0, 0);
    set4(v.extra, 1, soft, 0, g.scale);
    std::memcpy(v.clip, &item.clip[0], sizeof v.clip);
    Vec2 o = t.origin + ax * (g.min.x + offset.x) + ay * (g.min.y + offset.y);
    Vec2 gx = ax * (g.max.x - g.min.x), gy = ay * (g.max.y - g.min.y);
    pushQuad(v, o, gx, gy, Vec4(g.atlasMin, g.atlasMax), true, canvas, kGlyphs, 0);
  };
  float outline = t.outline ? std::max(t.outlineWidth, 0.0f) : 0.0f;
  // All shadows go in before any glyph, so that a letter's shadow cannot fall on top of its
  // neighbour.
  if (t.shadow) {
    for (const PlacedGlyph& g : layout_.glyphs) {
      Vec4 c = t.shadowColor;
      // The shadow fades with its glyph: 0.5 times 0.5 gives 0.25, before the item's alpha is
      // applied in toBytes.
      c.w *= g.color.w;
      emit(g, t.shadowOffset, c, c, outline, 0.6f);
    }
  }
  for (const PlacedGlyph& g : layout_.glyphs) {
    Vec4 oc = t.outlineColor;
    oc.w *= g.color.w;
    emit(g, {0, 0}, g.color, oc, outline, 0);
  }
}

void UiPass::uploadAtlas() {
  if (atlas_.version() == atlasVersion_) return;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlasTex_);
  // Rows hold one byte per texel without padding. The default alignment of 4 would skew the
  // picture for widths not divisible by 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas_.width(), atlas_.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
               atlas_.pixels().data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  atlasVersion_ = atlas_.version();
  atlasW_ = atlas_.width();
  atlasH_ = atlas_.height();
  ++shared_->stats->uploads;
}

void UiPass::draw(const RenderFrame& frame, int, int, UiViewDrawer* views) {
  if (frame.canvases.empty()) return;
  vertices_.clear();
  quadBounds_.clear();
  batchCount_ = 0;
  FrameStats& st = *shared_->stats;
  for (uint32_t c = 0; c < frame.canvases.size(); ++c) {
    const UiCanvas& canvas = frame.canvases[c];
    uint32_t end = std::min<uint32_t>(canvas.first + canvas.count, static_cast<uint32_t>(frame.uiItems.size()));
    for (uint32_t i = canvas.first; i < end; ++i) {
      const UiItem& item = frame.uiItems[i];
      if (item.alpha <= 0) continue;
      if (item.kind == UiItem::Kind::Quad) {
        if (item.index >= frame.uiQuads.size()) continue;
        const UiQuad& q = frame.uiQuads[item.index];
        GLuint image = q.texture ? shared_->textures.get(q.texture, st.uploads) : 0;
        addQuad(q, item, c, image);
      } else if (item.kind == UiItem::Kind::Text) {
        if (item.index >= frame.uiTexts.size()) continue;
        addText(frame, frame.uiTexts[item.index], item, c);
      } else {
        if (!views || item.index >= frame.uiViews.size()) continue;
        // What lies under the view is drawn first; what comes after lies over it.
        flush(frame);
        // The next flush sets its own program, buffers, textures and blending again, but not the
        // framebuffer or viewport, so the drawer must leave those as the UI needs them.
        views->drawUiView(frame, frame.uiViews[item.index]);
      }
    }
  }
  flush(frame);
}

void UiPass::flush(const RenderFrame& frame) {
  if (vertices_.empty()) return;
  FrameStats& st = *shared_->stats;
  // Done here, after the texts are laid out, so that any atlas change from layout reaches the
  // texture before the glyphs are drawn.
  uploadAtlas();

  // Indices in batch order: each batch is one contiguous range.
  indices_.clear();
  for (size_t i = 0; i < batchCount_; ++i) {
    Batch& b = batches_[i];
    b.firstIndex = static_cast<uint32_t>(indices_.size());
    for (uint32_t q : b.quads) {
      uint32_t v = q * 4;
      // Two triangles sharing the edge between corners 1 and 2. Quad 2 starts at vertex 8 and
      // gives 8, 9, 10 and 10, 9, 11.
      const uint32_t six[6] = {v, v + 1, v + 2, v + 2, v + 1, v + 3};
      indices_.insert(indices_.end(), six, six + 6);
    }
  }

  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  streamBuffer(GL_ARRAY_BUFFER, vertices_.data(), vertices_.size() * sizeof(Vertex));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  streamBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_.data(), indices_.size() * sizeof(uint32_t));

  const float atlasW = static_cast<float>(std::max(atlasW_, 1)), atlasH = static_cast<float>(std::max(atlasH_, 1));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlasTex_);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // Alpha uses GL_ONE so the target gathers coverage: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const Program* bound = nullptr;
  uint32_t boundCanvas = UINT32_MAX;
  for (size_t i = 0; i < batchCount_; ++i) {
    const Batch& b = batches_[i];
    if (b.quads.empty()) continue;
    const UiCanvas& canvas = frame.canvases[b.canvas];
    const Program& p = programs_[b.kind];
    // Uniforms belong to a program and the matrix to a canvas, so a change of either means setting
    // them again.
    if (&p != bound || b.canvas != boundCanvas) {
      p.program.use();
      glUniformMatrix4fv(p.pixelsToClip, 1, GL_FALSE, &canvas.pixelsToClip[0][0]);
      glUniform2f(p.atlasSize, atlasW, atlasH);
      glUniform1f(p.atlasSpread, static_cast<float>(GlyphAtlas::kSpread));
      if (canvas.depthTest) glEnable(GL_DEPTH_TEST);
      else glDisable(GL_DEPTH_TEST);
      bound = &p;
      boundCanvas = b.canvas;
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, b.image ? b.image : shared_->textures.white());
    auto count = static_cast<GLsizei>(b.quads.size() * 6);
    // The offset is in bytes: a batch whose first index is 12 starts at byte 48.
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(b.firstIndex) * sizeof(uint32_t)));
    shared_->countDraw(static_cast<int64_t>(b.quads.size()) * 2);
    ++st.uiDrawCalls;
  }
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  // Quad ids restart at 0 for whatever follows, so vertices, bounds and batches must be reset
  // together.
  vertices_.clear();
  quadBounds_.clear();
  batchCount_ = 0;
}

}  // namespace engine::render
