// Signed-distance glyphs of the UI font (DejaVu Sans, four styles) rendered by FreeType on
// first use into one single-channel atlas; any text size is drawn from the same glyphs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine::render {

enum class FontStyle : uint8_t { Regular = 0, Bold = 1, Italic = 2, BoldItalic = 3 };

// Where the font files are looked for, first hit wins: this setting, $HV_FONT_DIR, the game's
// own copies in content/fonts (through the content layer), then the system's fonts.
// findFontFile searches the file system only: this setting, $HV_FONT_DIR,
// /usr/share/fonts/truetype/dejavu, then anywhere under /usr/local/share/fonts and /usr/share/fonts.
void setFontDirectory(const std::string& dir);
// Full path of a font file by name (e.g. "DejaVuSans.ttf"); empty when not found.
std::string findFontFile(const std::string& fileName);

struct GlyphInfo {
  // Bitmap in the atlas (pixels, including the distance padding); empty for spaces.
  int x = 0, y = 0, width = 0, height = 0;
  // Offset of the bitmap's top left from the pen on the baseline, y up, at the base size.
  float left = 0, top = 0;
  float advance = 0;
};

class GlyphAtlas {
 public:
  static constexpr int kBaseSize = 40;  // pixels per em the glyphs are rendered at
  static constexpr int kSpread = 6;     // distance range in atlas pixels on each side of an edge

  GlyphAtlas();
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  // Opens the fonts. False with a reason when not even the regular face can be found.
  bool load(std::string* error = nullptr);
  bool loaded() const { return !faces_.empty() && faces_[0] != nullptr; }

  // The glyph for a code point in a style (rendered now if new). A style whose face is
  // missing falls back to the regular face.
  const GlyphInfo& glyph(uint32_t codepoint, FontStyle style);
  // Horizontal kerning between two code points at the base size.
  float kerning(uint32_t left, uint32_t right, FontStyle style);

  // Vertical metrics of the regular face at the base size (descender is negative).
  float ascender() const { return ascender_; }
  float descender() const { return descender_; }
  float lineHeight() const { return lineHeight_; }
  // True when the bold face is really bold (not the regular one standing in).
  bool hasFace(FontStyle style) const;

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  // Grows whenever a glyph is added (the GPU copy re-uploads when it changes).
  uint64_t version() const { return version_; }
  size_t glyphCount() const { return count_; }

 private:
  struct Face;
  bool place(int w, int h, int& x, int& y);
  // Opens the face of style index `i` on its first use; false when it has none.
  bool openStyle(size_t i) const;

  void* library_ = nullptr;  // FT_Library
  mutable std::vector<std::unique_ptr<Face>> faces_;  // by style; opened on first use
  mutable bool faceTried_[4] = {};
  std::unordered_map<uint64_t, GlyphInfo> glyphs_;
  GlyphInfo ascii_[4][128];
  bool asciiReady_[4][128] = {};
  float ascender_ = 0, descender_ = 0, lineHeight_ = 0;
  int width_ = 1024, height_ = 512;
  int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
  std::vector<uint8_t> pixels_;
  uint64_t version_ = 1;
  size_t count_ = 0;
};

}  // namespace engine::render
