// A UI text: the string, font size, colour, alignment and style; with rich text on, the markup
// of rich_text.h is parsed into styled runs for the renderer.
#pragma once

#include "engine/ui/graphic.h"
#include "engine/ui/rich_text.h"

#include <string>
#include <vector>

namespace engine {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};
enum class FontStyle { Normal, Bold, Italic, BoldItalic };

class Text : public Graphic {
 public:
  const std::string& text() const { return text_; }
  void setText(std::string t);

  float fontSize() const { return fontSize_; }
  void setFontSize(float s);
  FontStyle fontStyle() const { return fontStyle_; }
  void setFontStyle(FontStyle s);
  bool richText() const { return richText_; }
  void setRichText(bool on);

  TextAnchor alignment = TextAnchor::UpperLeft;
  std::string font;        // empty: the UI font
  float lineSpacing = 1;   // multiple of the font's line height
  bool wrap = true;        // wrap at the rect's width (else overflow)

  // Styled runs of the text in the current colour (markup parsed when rich text is on).
  const std::vector<TextRun>& runs() const;

  GraphicKind kind() const override { return GraphicKind::Text; }

 private:
  std::string text_;
  float fontSize_ = 14;
  FontStyle fontStyle_ = FontStyle::Normal;
  bool richText_ = true;
  mutable std::vector<TextRun> runs_;
  mutable bool runsValid_ = false;
  mutable Color runsColor_;
};

}  // namespace engine
