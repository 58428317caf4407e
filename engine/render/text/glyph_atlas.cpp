/*
 * Renders glyphs as signed distance fields on demand and packs them into one growing 8-bit atlas.
 * load() starts FreeType and opens the regular face; openStyle() opens the other styles when a
 * glyph, a kerning pair or hasFace() first asks for them. glyph() tries its caches, then renders,
 * finds room through place(), copies the bitmap and raises version_ so that readers of pixels()
 * notice. Nothing here locks, and even the const hasFace() may open a face, so calls must not
 * overlap between threads.
 */
#include "engine/render/text/glyph_atlas.h"

#include "engine/core/content_file.h"
#include "engine/core/log.h"
#include "engine/scene3d/content_path.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace engine::render {
namespace fs = std::filesystem;
namespace {

std::string& fontDirSetting() {
  static std::string dir;
  return dir;
}

// Indexed by FontStyle, so the order has to stay Regular, Bold, Italic, BoldItalic.
const char* kFaceFiles[4] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                             "DejaVuSans-BoldOblique.ttf"};

std::string searchTree(const fs::path& root, const std::string& fileName) {
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return {};
  for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->path().filename() == fileName) return it->path().string();
  }
  return {};
}

}  // namespace

void setFontDirectory(const std::string& dir) { fontDirSetting() = dir; }

std::string findFontFile(const std::string& fileName) {
  std::error_code ec;
  std::vector<fs::path> direct;
  if (!fontDirSetting().empty()) direct.emplace_back(fontDirSetting());
  // An empty variable counts as unset; an empty path would make the lookup relative to the working
  // directory.
  if (const char* env = std::getenv("HV_FONT_DIR"); env && *env) direct.emplace_back(env);
  direct.emplace_back("/usr/share/fonts/truetype/dejavu");
  for (const auto& d : direct) {
    fs::path p = d / fileName;
    if (fs::is_regular_file(p, ec)) return p.string();
  }
  // Walking whole trees is slow, so it comes only after the direct lookups have missed.
  for (const char* root : {"/usr/local/share/fonts", "/usr/share/fonts"})
    if (std::string hit = searchTree(root, fileName); !hit.empty()) return hit;
  return {};
}

// Owns one FT_Face. The destructor's body runs before the members go, so FreeType lets go of the
// face while `bytes` still exists.
struct GlyphAtlas::Face {
  FT_Face face = nullptr;
  std::string bytes;  // the font file when it was read from content (FreeType reads it in place)
  ~Face() {
    if (face) FT_Done_Face(face);
  }
};

namespace {

// A face by file name: a folder set on purpose ($HV_FONT_DIR or setFontDirectory) first, then the
// game's own copy in content/fonts (read through the content layer, so from the APK on
// Android), then the system's fonts.
bool openFace(FT_Library lib, const std::string& fileName, FT_Face& face, std::string& bytes) {
  std::error_code ec;
  std::vector<fs::path> chosen;
  if (!fontDirSetting().empty()) chosen.emplace_back(fontDirSetting());
  if (const char* env = std::getenv("HV_FONT_DIR"); env && *env) chosen.emplace_back(env);
  for (const auto& d : chosen) {
    fs::path p = d / fileName;
    // The first chosen folder that has the file decides: if FreeType cannot open it there, the
    // face fails instead of falling through to content or the system.
    if (fs::is_regular_file(p, ec)) return FT_New_Face(lib, p.string().c_str(), 0, &face) == 0;
  }
  // A content file on this disk (desktop) is opened in place: FreeType maps it and only the
  // parts the glyphs use are ever read in, where the whole file read through the content layer
  // (an APK's assets) stays in memory, some 0.7 MiB a face.
  const std::string inContent = contentFile("fonts/" + fileName);
  if (fs::path(inContent).is_absolute() && fs::is_regular_file(inContent, ec) &&
      FT_New_Face(lib, inContent.c_str(), 0, &face) == 0)
    return true;
  std::string why;
  if (auto data = readContentFile(inContent, why)) {
    // FreeType does not copy a memory font, so the bytes must live as long as the face. They
    // belong to a heap-allocated Face, whose address stays the same when its unique_ptr moves into
    // faces_.
    bytes = std::move(*data);
    if (FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(bytes.data()), static_cast<FT_Long>(bytes.size()), 0,
                           &face) == 0)
      return true;
    bytes.clear();
    log::warningf("font {} in content cannot be read by FreeType; trying the system's", fileName);
  }
  std::string path = findFontFile(fileName);
  return !path.empty() && FT_New_Face(lib, path.c_str(), 0, &face) == 0;
}

}  // namespace

GlyphAtlas::GlyphAtlas() { pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0); }

GlyphAtlas::~GlyphAtlas() {
  // Faces go first: FT_Done_FreeType also destroys the faces still open in the library, and ~Face
  // would then release them a second time.
  faces_.clear();
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

// Can be called again after a failure: the library is kept and every style gets a fresh try.
bool GlyphAtlas::load(std::string* error) {
  if (loaded()) return true;
  FT_Library lib = nullptr;
  if (!library_) {
    if (FT_Init_FreeType(&lib) != 0) {
      if (error) *error = "FreeType cannot start";
      return false;
    }
    library_ = lib;
    // Has to be set before the first glyph is rendered: it decides the padding round each bitmap,
    // and the text layout takes off the same kSpread.
    FT_Int spread = kSpread;
    FT_Property_Set(lib, "sdf", "spread", &spread);
  }
  lib = static_cast<FT_Library>(library_);
  faces_.clear();
  faces_.resize(4);
  std::fill(std::begin(faceTried_), std::end(faceTried_), false);
  // The regular face now (every text needs it); bold and the obliques on their first glyph:
  // a face opened maps and reads its tables, and many runs never draw an oblique letter.
  if (!openStyle(0)) {
    if (error)
      *error = std::string("font ") + kFaceFiles[0] + " not found (in content/fonts, $HV_FONT_DIR or the system's fonts)";
    // With no slots left, openStyle() refuses every style until a later load() succeeds.
    faces_.clear();
    return false;
  }
  // FreeType gives these in 26.6 fixed point, 64 units to a pixel: 2432 means 38 pixels.
  const auto& m = faces_[0]->face->size->metrics;
  ascender_ = static_cast<float>(m.ascender) / 64.0f;
  descender_ = static_cast<float>(m.descender) / 64.0f;
  lineHeight_ = static_cast<float>(m.height) / 64.0f;
  return true;
}

bool GlyphAtlas::openStyle(size_t i) const {
  if (i >= faces_.size()) return false;
  if (faceTried_[i]) return faces_[i] != nullptr;
  // Marked before trying, so a missing font is searched for and warned about once per load(), not
  // for every glyph.
  faceTried_[i] = true;
  auto f = std::make_unique<Face>();
  if (!openFace(static_cast<FT_Library>(library_), kFaceFiles[i], f->face, f->bytes)) {
    if (i > 0) log::warningf("font {} not found; using the regular face for it", kFaceFiles[i]);
    return false;
  }
  FT_Set_Pixel_Sizes(f->face, 0, kBaseSize);
  faces_[i] = std::move(f);
  return true;
}

bool GlyphAtlas::hasFace(FontStyle style) const { return openStyle(static_cast<size_t>(style)); }

// Shelf packing: glyphs go left to right on a row as high as its tallest one, and a new row starts
// when the width runs out. With width_ 1024, shelfX_ 1000, shelfY_ 1 and shelfHeight_ 45, a glyph
// 30 wide does not fit (1031 > 1024), so it lands at x 1, y 47 and shelfX_ becomes 32.
bool GlyphAtlas::place(int w, int h, int& x, int& y) {
  constexpr int kGap = 1;
  if (w + 2 * kGap > width_) return false;
  if (shelfX_ + w + kGap > width_) {
    shelfY_ += shelfHeight_ + kGap;
    shelfX_ = kGap;
    shelfHeight_ = 0;
  }
  while (shelfY_ + h + kGap > height_) {
    if (height_ >= 4096) return false;
    // Grow downwards in memory order: existing rows keep their coordinates.
    height_ *= 2;
    pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
  }
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + kGap;
  shelfHeight_ = std::max(shelfHeight_, h);
  return true;
}

// ASCII is cached in a flat table per style, the rest in a map keyed by style and code point.
// Blank and failed glyphs are cached too, so FreeType is asked once for each. The returned
// reference stays valid as long as the atlas, because rehashing an unordered_map does not move its
// elements. Before load() the result is an empty glyph that is not cached.
const GlyphInfo& GlyphAtlas::glyph(uint32_t codepoint, FontStyle style) {
  static const GlyphInfo kNone{};
  auto si = static_cast<size_t>(style);
  if (codepoint < 128 && asciiReady_[si][codepoint]) return ascii_[si][codepoint];
  // Style in the high half, code point in the low: bold U+00E9 gives 0x1000000E9.
  uint64_t key = (static_cast<uint64_t>(si) << 32) | codepoint;
  if (codepoint >= 128)
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  if (!loaded()) return kNone;

  Face* face = hasFace(style) ? faces_[si].get() : faces_[0].get();
  GlyphInfo info;
  FT_Face f = face->face;
  // A character the font lacks gives index 0, the font's own missing-glyph shape, which is then
  // drawn and cached like any other.
  FT_UInt index = FT_Get_Char_Index(f, codepoint);
  if (FT_Load_Glyph(f, index, FT_LOAD_DEFAULT) == 0) {
    info.advance = static_cast<float>(f->glyph->advance.x) / 64.0f;
    // A space has an outline without points: it keeps its advance but takes no room in the atlas.
    bool blank = f->glyph->format == FT_GLYPH_FORMAT_OUTLINE && f->glyph->outline.n_points == 0;
    if (!blank && FT_Render_Glyph(f->glyph, FT_RENDER_MODE_SDF) == 0) {
      const FT_Bitmap& bm = f->glyph->bitmap;
      int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
      int x = 0, y = 0;
      if (w > 0 && h > 0 && place(w, h, x, y)) {
        // Copied row by row, since FreeType's rows are `pitch` bytes apart and the atlas's are
        // width_.
        for (int row = 0; row < h; ++row)
          std::memcpy(&pixels_[static_cast<size_t>(y + row) * static_cast<size_t>(width_) + static_cast<size_t>(x)],
                      bm.buffer + row * bm.pitch, static_cast<size_t>(w));
        info.x = x;
        info.y = y;
        info.width = w;
        info.height = h;
        info.left = static_cast<float>(f->glyph->bitmap_left);
        info.top = static_cast<float>(f->glyph->bitmap_top);
        ++version_;
      } else if (w > 0 && h > 0) {
        // The advance is already set, so the text around the gap keeps its spacing.
        log::warning("glyph atlas is full; a character is left out");
      }
    }
  }
  ++count_;
  if (codepoint < 128) {
    ascii_[si][codepoint] = info;
    asciiReady_[si][codepoint] = true;
    return ascii_[si][codepoint];
  }
  return glyphs_.emplace(key, info).first->second;
}

float GlyphAtlas::kerning(uint32_t left, uint32_t right, FontStyle style) {
  if (!loaded()) return 0;
  // The same fallback as in glyph(), so kerning and advances come from one face.
  FT_Face f = hasFace(style) ? faces_[static_cast<size_t>(style)]->face : faces_[0]->face;
  if (!FT_HAS_KERNING(f)) return 0;
  FT_Vector k{};
  if (FT_Get_Kerning(f, FT_Get_Char_Index(f, left), FT_Get_Char_Index(f, right), FT_KERNING_DEFAULT, &k) != 0) return 0;
  return static_cast<float>(k.x) / 64.0f;
}

}  // namespace engine::render
