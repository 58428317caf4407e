/*
 * Places text in three steps: styleChars() fills chars_, breakLines() cuts them into lines_, and
 * run() positions the lines and emits quads. Best fit repeats the first two steps for each trial
 * size and once more for the chosen one. The vectors are members so that their storage is reused,
 * which means one layouter can serve only one call at a time. The caller's text or styled
 * characters are referenced, not copied, until chars_ is filled, so they must outlive the call.
 */
#include "engine/render/text/text_layout.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

// Starts again from the source on every call, so the scaling of one trial size does not pile up on
// the last.
void TextLayouter::styleChars(const TextLayoutSettings& s, float size) {
  chars_.clear();
  if (styled_) {
    chars_.assign(styled_, styled_ + styledCount_);
  } else {
    TextStyle base{s.style, s.fontSize, s.color};
    if (s.richText) parseRichText(text_, base, chars_);
    else decodeUtf8(text_, base, chars_);
  }
  // Best fit scales every size, tags' sizes included, with the base.
  if (s.fontSize > 0 && size != s.fontSize) {
    // With fontSize 20 tried at 10, k is 0.5 and a run tagged as 30 becomes 15.
    float k = size / s.fontSize;
    for (auto& c : chars_) c.size *= k;
  }
}

// Kerning towards the next character is counted in this one's advance, at this one's style and
// size.
float TextLayouter::charAdvance(GlyphAtlas& atlas, size_t i) {
  const StyledChar& c = chars_[i];
  float k = c.size / static_cast<float>(GlyphAtlas::kBaseSize);
  float adv = atlas.glyph(c.codepoint, c.style).advance * k;
  if (i + 1 < chars_.size() && chars_[i + 1].codepoint != '\n')
    adv += atlas.kerning(c.codepoint, chars_[i + 1].codepoint, c.style) * k;
  return adv;
}

// Lines are ranges [begin, end) into chars_; the newline or space at a break belongs to neither
// side. Empty text gives one empty line, and a final newline adds another.
void TextLayouter::breakLines(GlyphAtlas& atlas, float boxWidth, bool wrap, float lineSpacing, float baseSize) {
  lines_.clear();
  const float base = static_cast<float>(GlyphAtlas::kBaseSize);
  size_t i = 0;
  const size_t n = chars_.size();
  while (true) {
    Line line;
    line.begin = i;
    float pen = 0;
    size_t lastSpace = SIZE_MAX;
    float widthAtSpace = 0;
    size_t next = n;
    size_t j = i;
    for (; j < n; ++j) {
      uint32_t cp = chars_[j].codepoint;
      if (cp == '\n') {
        line.end = j;
        line.width = pen;
        next = j + 1;
        break;
      }
      float adv = charAdvance(atlas, j);
      // A space may hang over the edge without causing a break; only another character can, and
      // the test j > i leaves at least one on each line, so a box narrower than a glyph still
      // makes progress.
      if (cp == ' ') {
        lastSpace = j;
        widthAtSpace = pen;
      } else if (wrap && pen + adv > boxWidth + 0.01f && j > i) {
        // With letters 30 wide, spaces 10 and a box of 100, "aa bb" overflows at the second b: the
        // line ends at the space with width 60 and the next starts at the first b. A word without
        // a space before it is cut where it overflows.
        if (lastSpace != SIZE_MAX) {
          line.end = lastSpace;
          line.width = widthAtSpace;
          next = lastSpace + 1;
        } else {
          line.end = j;
          line.width = pen;
          next = j;
        }
        break;
      }
      pen += adv;
    }
    if (j == n) {
      line.end = n;
      line.width = pen;
      // Past n, so the outer loop stops; a newline at the very end gives next == n instead, and
      // one more empty line follows.
      next = n + 1;
    }
    // Trailing spaces do not count towards alignment.
    while (line.end > line.begin && chars_[line.end - 1].codepoint == ' ') {
      line.width -= charAdvance(atlas, line.end - 1);
      --line.end;
    }
    float size = 0;
    for (size_t k = line.begin; k < line.end; ++k) size = std::max(size, chars_[k].size);
    // A line without visible characters still needs a height: it takes the size of its first
    // character, after a final newline that of the text's last one, and for empty text the base
    // size.
    if (size <= 0) size = line.begin < n ? chars_[line.begin].size : (n ? chars_[n - 1].size : baseSize);
    float k = size / base;
    line.ascent = atlas.ascender() * k;
    line.descent = -atlas.descender() * k;
    line.advance = atlas.lineHeight() * k * lineSpacing;
    lines_.push_back(line);
    if (next > n) break;
    i = next;
  }
}

Vec2 TextLayouter::measure(GlyphAtlas& atlas, std::string_view text, const TextLayoutSettings& s) {
  text_ = text;
  styled_ = nullptr;
  styleChars(s, s.fontSize);
  breakLines(atlas, 0, false, s.lineSpacing, s.fontSize);
  float w = 0, h = 0;
  for (const auto& l : lines_) {
    w = std::max(w, l.width);
    h += l.advance;
  }
  return {w, h};
}

void TextLayouter::layout(GlyphAtlas& atlas, std::string_view text, const TextLayoutSettings& s, TextLayout& out) {
  text_ = text;
  styled_ = nullptr;
  run(atlas, s, out);
}

void TextLayouter::layoutStyled(GlyphAtlas& atlas, const StyledChar* chars, size_t count, const TextLayoutSettings& s,
                                TextLayout& out) {
  text_ = {};
  styled_ = chars;
  styledCount_ = count;
  run(atlas, s, out);
}

void TextLayouter::run(GlyphAtlas& atlas, const TextLayoutSettings& s, TextLayout& out) {
  out.clear();
  if (!atlas.loaded()) return;
  float size = s.fontSize;
  if (s.bestFit) {
    float hi = s.maxSize > 0 ? s.maxSize : s.fontSize;
    float lo = std::min(s.minSize, hi);
    // Largest whole size that fits, by bisection.
    int a = static_cast<int>(std::floor(lo)), b = static_cast<int>(std::floor(hi));
    // mid is rounded up so that a = mid always moves on. From 8..14: 11 fits, 13 does not, 12
    // fits, so the result is 12. The lower bound itself is not tested and is used even if the text
    // overflows there.
    while (a < b) {
      int mid = (a + b + 1) / 2;
      styleChars(s, static_cast<float>(mid));
      breakLines(atlas, s.box.x, s.wrap, s.lineSpacing, static_cast<float>(mid));
      float w = 0, h = 0;
      for (const auto& l : lines_) {
        w = std::max(w, l.width);
        h += l.advance;
      }
      if (w <= s.box.x + 0.01f && h <= s.box.y + 0.01f) a = mid;
      else b = mid - 1;
    }
    size = static_cast<float>(a);
  }
  styleChars(s, size);
  breakLines(atlas, s.box.x, s.wrap, s.lineSpacing, size);
  out.fontSize = size;
  out.lineCount = static_cast<int>(lines_.size());
  for (const auto& l : lines_) {
    out.width = std::max(out.width, l.width);
    out.height += l.advance;
  }

  // y points up, so this is the upper edge of the text block: for a box 30 high and text 20 high
  // it is 30 at the top, 25 in the middle and 20 at the bottom.
  float top = s.box.y;
  if (s.alignV == TextAlignV::Middle) top = (s.box.y + out.height) * 0.5f;
  else if (s.alignV == TextAlignV::Bottom) top = out.height;

  const float base = static_cast<float>(GlyphAtlas::kBaseSize);
  bool first = true;
  float lineTop = top;
  for (const auto& line : lines_) {
    // Centre the glyphs' ascent and descent in the line's advance.
    float lead = (line.advance - (line.ascent + line.descent)) * 0.5f;
    float baseline = lineTop - lead - line.ascent;
    float pen = 0;
    if (s.alignH == TextAlignH::Center) pen = (s.box.x - line.width) * 0.5f;
    else if (s.alignH == TextAlignH::Right) pen = s.box.x - line.width;
    for (size_t i = line.begin; i < line.end; ++i) {
      const StyledChar& c = chars_[i];
      const GlyphInfo& g = atlas.glyph(c.codepoint, c.style);
      float k = c.size / base;
      // Spaces and fully transparent characters give no quad but still move the pen.
      if (g.width > 0 && c.color.w > 0) {
        PlacedGlyph p;
        p.scale = k;
        p.min = {pen + g.left * k, baseline + (g.top - static_cast<float>(g.height)) * k};
        p.max = {p.min.x + static_cast<float>(g.width) * k, baseline + g.top * k};
        // Atlas rows run downwards, so the quad's lower corner takes the larger atlas y.
        p.atlasMin = {static_cast<float>(g.x), static_cast<float>(g.y + g.height)};
        p.atlasMax = {static_cast<float>(g.x + g.width), static_cast<float>(g.y)};
        p.color = c.color;
        out.glyphs.push_back(p);
        // The distance padding is not ink, so it comes off each side: at size 20 the scale is 0.5
        // and the pad 3 pixels.
        float pad = static_cast<float>(GlyphAtlas::kSpread) * k;
        Vec2 a{p.min.x + pad, p.min.y + pad}, b{p.max.x - pad, p.max.y - pad};
        if (first) {
          out.inkMin = a;
          out.inkMax = b;
          first = false;
        } else {
          out.inkMin = glm::min(out.inkMin, a);
          out.inkMax = glm::max(out.inkMax, b);
        }
      }
      pen += charAdvance(atlas, i);
    }
    lineTop -= line.advance;
  }
}

}  // namespace engine::render
