// Lays a (rich) text out in a box: lines, word wrap, alignment, line spacing and best fit,
// giving one quad per visible glyph in the box's pixels (origin bottom left, y up).
#pragma once

#include "engine/render/text/glyph_atlas.h"
#include "engine/render/text/rich_text.h"

#include <string_view>
#include <vector>

namespace engine::render {

enum class TextAlignH : uint8_t { Left, Center, Right };
enum class TextAlignV : uint8_t { Top, Middle, Bottom };

struct TextLayoutSettings {
  float fontSize = 14;  // pixels per em
  FontStyle style = FontStyle::Regular;
  Vec4 color{1, 1, 1, 1};
  TextAlignH alignH = TextAlignH::Left;
  TextAlignV alignV = TextAlignV::Top;
  bool wrap = true;      // break lines at spaces to fit the box width
  bool richText = true;  // apply markup tags
  float lineSpacing = 1.0f;
  Vec2 box{100, 30};
  // Picks the largest whole size in [minSize, maxSize] at which the text fits the box.
  bool bestFit = false;
  float minSize = 8;
  float maxSize = 0;  // 0: fontSize
};

struct PlacedGlyph {
  Vec2 min{0, 0}, max{0, 0};          // quad corners in box pixels (includes distance padding)
  Vec2 atlasMin{0, 0}, atlasMax{0, 0};  // the same corners in atlas pixels (y down the atlas)
  Vec4 color{1, 1, 1, 1};
  float scale = 1;  // box pixels per atlas pixel
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;
  Vec2 inkMin{0, 0}, inkMax{0, 0};  // bounds of the glyph outlines (empty text: both 0)
  float width = 0;                  // widest line
  float height = 0;                 // all lines
  int lineCount = 0;
  float fontSize = 0;               // the size used (after best fit)
  void clear() {
    glyphs.clear();
    inkMin = inkMax = {0, 0};
    width = height = 0;
    lineCount = 0;
  }
};

class TextLayouter {
 public:
  // Fills `out` (its storage is reused across calls).
  void layout(GlyphAtlas& atlas, std::string_view text, const TextLayoutSettings& settings, TextLayout& out);
  // The same for characters already styled (sizes relative to settings.fontSize under best fit);
  // settings.richText and the base style are not used.
  void layoutStyled(GlyphAtlas& atlas, const StyledChar* chars, size_t count, const TextLayoutSettings& settings,
                    TextLayout& out);
  // Width and height of the text on one line per paragraph (no wrapping) at its size.
  Vec2 measure(GlyphAtlas& atlas, std::string_view text, const TextLayoutSettings& settings);

 private:
  struct Line {
    size_t begin = 0, end = 0;
    float width = 0, ascent = 0, descent = 0, advance = 0;
  };
  void styleChars(const TextLayoutSettings& s, float size);
  void run(GlyphAtlas& atlas, const TextLayoutSettings& settings, TextLayout& out);
  void breakLines(GlyphAtlas& atlas, float boxWidth, bool wrap, float lineSpacing, float baseSize);
  float charAdvance(GlyphAtlas& atlas, size_t i);

  std::string_view text_;
  const StyledChar* styled_ = nullptr;
  size_t styledCount_ = 0;
  std::vector<StyledChar> chars_;
  std::vector<Line> lines_;
};

}  // namespace engine::render
