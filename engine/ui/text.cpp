/*
 * Holds a text's styled runs as a cache: the setters only mark it stale, and runs() rebuilds it on
 * the next read.
 */
#include "engine/ui/text.h"

namespace engine {

void Text::setText(std::string t) {
  if (t == text_) return;
  text_ = std::move(t);
  runsValid_ = false;
}

void Text::setFontSize(float s) {
  fontSize_ = s;
  runsValid_ = false;
}

void Text::setFontStyle(FontStyle s) {
  fontStyle_ = s;
  runsValid_ = false;
}

void Text::setRichText(bool on) {
  richText_ = on;
  runsValid_ = false;
}

const std::vector<TextRun>& Text::runs() const {
  if (runsValid_) {
    // The colour has no part in runsValid_, so a change is noticed here by comparing it with the
    // one last used.
    if (!(runsColor_ == color)) {  // a colour change re-tints in place, without re-parsing
      for (TextRun& r : runs_)
        if (!r.colorFromMarkup) r.style.color = color;
      runsColor_ = color;
    }
    return runs_;
  }
  TextStyle base;
  base.color = color;
  base.size = fontSize_;
  base.bold = fontStyle_ == FontStyle::Bold || fontStyle_ == FontStyle::BoldItalic;
  base.italic = fontStyle_ == FontStyle::Italic || fontStyle_ == FontStyle::BoldItalic;
  if (richText_) {
    runs_ = parseRichText(text_, base);
  } else {
    runs_.clear();
    // Without markup the whole string is one run, and empty text gives no runs, just as
    // parseRichText does.
    if (!text_.empty()) runs_.push_back({text_, base});
  }
  runsColor_ = color;
  runsValid_ = true;
  return runs_;
}

}  // namespace engine
