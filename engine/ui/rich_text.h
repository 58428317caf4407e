// Rich-text markup for UI texts: <b>, <i>, <color=#RRGGBB[AA]|#RGB|name>, <size=N>, each closed
// by its </tag>, nested freely. Anything that is not a well-formed tag (or a closing tag with
// nothing open) stays in the text as written. Unclosed tags last to the end of the text.
#pragma once

#include "engine/ui/ui_color.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TextStyle {
  Color color = Color::white();
  float size = 14;
  bool bold = false;
  bool italic = false;
  friend bool operator==(const TextStyle& a, const TextStyle& b) {
    return a.color == b.color && a.size == b.size && a.bold == b.bold && a.italic == b.italic;
  }
};

// A stretch of text in one style; neighbouring runs always differ in style.
struct TextRun {
  std::string text;
  TextStyle style;
  bool colorFromMarkup = false;  // false: the run shows the text's own colour
};

std::vector<TextRun> parseRichText(std::string_view text, const TextStyle& base);
// The text without its markup.
std::string plainText(const std::vector<TextRun>& runs);
// "#RGB", "#RRGGBB", "#RRGGBBAA" or a colour name (white, black, red, green, blue, yellow,
// orange, cyan, magenta, grey/gray); false for anything else.
bool parseUiColor(std::string_view s, Color& out);

}  // namespace engine
