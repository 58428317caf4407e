/*
 * Keeps RGBA8 pixels in one packed byte array, row after row, and can flip it or save it as a PNG.
 * Pixel access, flipping and writing derive their offsets from width_ and height_, so those must
 * agree with the array's size; resize sets the three together.
 */
#include "engine/render/picture.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine::render {

// Negative sizes become 0, and assign clears the whole array to transparent black instead of
// keeping old pixels. The size_t casts come before the multiplication so that a large picture does
// not overflow int.
void Picture::resize(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
}

Rgba8 Picture::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  const uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Picture::set(int x, int y, Rgba8 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

void Picture::flipRows() {
  const size_t stride = static_cast<size_t>(width_) * 4;
  rowScratch_.resize(stride);
  // Swaps rows from both ends inward: with 5 rows, 0 trades with 4 and 1 with 3, and the middle
  // row stays.
  for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
    uint8_t* a = &pixels_[static_cast<size_t>(top) * stride];
    uint8_t* b = &pixels_[static_cast<size_t>(bottom) * stride];
    std::memcpy(rowScratch_.data(), a, stride);
    std::memcpy(a, b, stride);
    std::memcpy(b, rowScratch_.data(), stride);
  }
}

bool Picture::writePng(const std::string& path, std::string* error) const {
  if (empty()) {
    if (error) *error = "nothing to write to " + path + ": the picture is empty";
    return false;
  }
  std::error_code ec;
  auto parent = std::filesystem::path(path).parent_path();
  // A failure here lands in ec instead of throwing, and then shows up as a failed write below.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  // Cleared so that the message below does not quote an errno left over from an earlier call.
  errno = 0;
  if (!stbi_write_png(path.c_str(), width_, height_, 4, pixels_.data(), width_ * 4)) {
    if (error) *error = "cannot write " + path + (errno ? std::string(": ") + std::strerror(errno) : std::string());
    return false;
  }
  return true;
}

}  // namespace engine::render
