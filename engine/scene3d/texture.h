// RGBA8 textures made by code (no image files): ball seams, court planks with painted lines,
// solid colours. Row 0 is the bottom of the image (uv v = 0), as GL expects.
#pragma once

#include "engine/scene3d/color.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class TextureFilter { Nearest, Linear, Mipmapped };
enum class TextureWrap { Repeat, Clamp };

class Texture {
 public:
  Texture(int width, int height, Color fill = Color::white());
  // A texture whose pixels are made on first need (pixels, pixel, sample, setPixel, fill): `make`
  // paints them over `fill`. A run that draws nothing (headless) never pays for them. Made on the
  // thread that first asks; textures belong to the main thread.
  static std::shared_ptr<Texture> lazy(int width, int height, Color fill, std::function<void(Texture&)> make);

  std::string name;
  TextureFilter filter = TextureFilter::Mipmapped;
  TextureWrap wrap = TextureWrap::Repeat;

  int width() const { return width_; }
  int height() const { return height_; }
  // width × height × 4 bytes, rows bottom to top, r g b a per pixel.
  const std::vector<uint8_t>& pixels() const {
    ensureMade();
    return pixels_;
  }
  std::vector<uint8_t>& pixels() {
    ensureMade();
    repaintable_ = false;
    return pixels_;
  }
  bool made() const { return !make_; }
  // A texture painted by code (lazy) lets go of its pixels once a GPU holds a copy: they are
  // painted again, the same, on the next need. False, keeping them, for any other texture and
  // for one whose pixels were written to since they were painted.
  bool releasePixels();

  void setPixel(int x, int y, const Color& c);
  Color pixel(int x, int y) const;
  void fill(const Color& c);
  // Bilinear sample at uv with the texture's wrap mode.
  Color sample(Vec2 uv) const;

  void markChanged() { ++version_; }
  uint64_t version() const { return version_; }

 private:
  void ensureMade() const {
    if (make_) makeNow();
  }
  void makeNow() const;
  int width_;
  int height_;
  mutable std::vector<uint8_t> pixels_;
  mutable std::function<void(Texture&)> make_;
  // The painter of a lazy texture, kept so that released pixels can be painted again.
  std::shared_ptr<const std::function<void(Texture&)>> painter_;
  mutable bool repaintable_ = false;  // the pixels are exactly what the painter made
  Color lazyFill_;
  uint64_t version_ = 1;
};

using TexturePtr = std::shared_ptr<Texture>;

namespace textures {

TexturePtr solid(const Color& c, int size = 4);
// A basketball's skin for the sphere builder's uv layout (u round the equator, v pole to
// pole): base colour, small pebbled noise, the equator seam, the meridian seams and the two
// curved side seams in `seam` colour.
// `size` is the height; the image is twice as wide so texels stay square on the sphere.
// With `panel` differing from `base`, alternate panels between the seams take that colour.
TexturePtr ballSeams(int size, const Color& base, const Color& seam, float seamWidth = 0.012f, uint32_t seed = 1,
                     Color panel = Color::clear());
// A hardwood court: planks along u of alternating tones with grain and joints, painted lines
// (boundary, centre line, centre circle, three-point arcs and keys) in `line` colour.
TexturePtr courtPlanks(int width, int height, const Color& woodLight, const Color& woodDark, const Color& line,
                       int planks = 24, uint32_t seed = 1);
// The shop's distinct ball looks, made from ballSeams with their own colours and panel
// patterns; index is taken modulo ballLookCount().
int ballLookCount();
const char* ballLookName(int index);
TexturePtr ballLook(int index, int size = 256);
// Two-colour checker board (tests and debug).
TexturePtr checker(int size, int cells, const Color& a, const Color& b);

}  // namespace textures

}  // namespace engine
