// Turns a text with simple markup into styled characters: <b>, <i>, <color=#RRGGBB[AA]>
// or <color=name>, <size=N> (pixels) or <size=N%>, each closed by its </tag>. A tag that is
// not understood, or a closing tag with nothing open, is kept as plain text.
#pragma once

#include "engine/core/math.h"
#include "engine/render/text/glyph_atlas.h"

#include <string_view>
#include <vector>

namespace engine::render {

struct StyledChar {
  uint32_t codepoint = 0;
  FontStyle style = FontStyle::Regular;
  float size = 0;  // pixels per em
  Vec4 color{1, 1, 1, 1};
};

struct TextStyle {
  FontStyle style = FontStyle::Regular;
  float size = 14;
  Vec4 color{1, 1, 1, 1};
};

// Decodes UTF-8; invalid bytes become U+FFFD. Appends to `out`.
void decodeUtf8(std::string_view text, const TextStyle& style, std::vector<StyledChar>& out);
// Decodes UTF-8 and applies the markup. Appends to `out`.
void parseRichText(std::string_view text, const TextStyle& base, std::vector<StyledChar>& out);

}  // namespace engine::render
