/*
 * Stores an image as bytes and supports textures whose painting waits until the pixels are needed.
 * Pixel access passes through ensureMade, which runs the pending painter once. Released pixels are
 * painted again from the kept painter, but only while nothing else has written to them.
 */
#include "engine/scene3d/texture.h"

#include <cmath>

namespace engine {

Texture::Texture(int width, int height, Color fillColor)
    : width_(width < 1 ? 1 : width), height_(height < 1 ? 1 : height),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4) {
  fill(fillColor);
}

std::shared_ptr<Texture> Texture::lazy(int width, int height, Color fillColor, std::function<void(Texture&)> make) {
  auto t = std::make_shared<Texture>(1, 1, fillColor);
  t->width_ = width < 1 ? 1 : width;
  t->height_ = height < 1 ? 1 : height;
  t->pixels_.clear();
  t->lazyFill_ = fillColor;
  t->painter_ = std::make_shared<const std::function<void(Texture&)>>(std::move(make));
  // The closure shares ownership of the painter, so make_ can be consumed and set up again without
  // copying the painter itself.
  t->make_ = [painter = t->painter_](Texture& tex) { (*painter)(tex); };
  return t;
}

void Texture::makeNow() const {
  // make_ must be empty before painting starts: fill and setPixel call ensureMade, which would
  // otherwise enter makeNow again without end.
  auto make = std::move(make_);
  make_ = nullptr;
  // The same texture, only now in memory: its version stays.
  const uint64_t version = version_;
  auto& self = const_cast<Texture&>(*this);
  self.pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
  self.fill(lazyFill_);
  make(self);
  self.version_ = version;
  // Set last, because the fill and the painter's own writes clear the flag.
  repaintable_ = painter_ != nullptr;
}

bool Texture::releasePixels() {
  if (!painter_) return false;
  if (make_) return true;  // not painted yet: nothing held
  if (!repaintable_) return false;
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
  std::vector<uint8_t>().swap(pixels_);
  make_ = [painter = painter_](Texture& tex) { (*painter)(tex); };
  repaintable_ = false;
  return true;
}

void Texture::setPixel(int x, int y, const Color& c) {
  ensureMade();
  repaintable_ = false;
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint32_t packed = packRgba8(c);
  size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
  for (int i = 0; i < 4; ++i) pixels_[at + static_cast<size_t>(i)] = static_cast<uint8_t>(packed >> (8 * i));
}

Color Texture::pixel(int x, int y) const {
  ensureMade();
  x = clamp(x, 0, width_ - 1);
  y = clamp(y, 0, height_ - 1);
  size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
  return Color::rgba8(pixels_[at], pixels_[at + 1], pixels_[at + 2], pixels_[at + 3]);
}

void Texture::fill(const Color& c) {
  ensureMade();
  repaintable_ = false;
  uint32_t packed = packRgba8(c);
  for (size_t i = 0; i < pixels_.size(); ++i) pixels_[i] = static_cast<uint8_t>(packed >> (8 * (i % 4)));
  markChanged();
}

Color Texture::sample(Vec2 uv) const {
  // Texel centres sit at half positions. With width 4, u = 0.5 gives 1.5, an even mix of texels 1
  // and 2.
  float fx = uv.x * static_cast<float>(width_) - 0.5f;
  float fy = uv.y * static_cast<float>(height_) - 0.5f;
  int x0 = static_cast<int>(std::floor(fx));
  int y0 = static_cast<int>(std::floor(fy));
  float tx = fx - static_cast<float>(x0);
  float ty = fy - static_cast<float>(y0);
  auto at = [&](int x, int y) {
    if (wrap == TextureWrap::Repeat) {
      // The second modulo brings negatives into range: -1 with width 4 becomes 3.
      x = ((x % width_) + width_) % width_;
      y = ((y % height_) + height_) % height_;
    }
    return pixel(x, y);  // clamps
  };
  Color bottom = lerpUnclamped(at(x0, y0), at(x0 + 1, y0), tx);
  Color top = lerpUnclamped(at(x0, y0 + 1), at(x0 + 1, y0 + 1), tx);
  return lerpUnclamped(bottom, top, ty);
}

}  // namespace engine
