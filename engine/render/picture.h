// An RGBA8 picture read back from the renderer (screenshots, pixel tests), with PNG output.
// Row 0 is the TOP of the picture, as image files and people expect.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::render {

struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

class Picture {
 public:
  Picture() = default;
  Picture(int width, int height) { resize(width, height); }

  void resize(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ == 0 || height_ == 0; }

  // x from the left, y from the top.
  Rgba8 at(int x, int y) const;
  void set(int x, int y, Rgba8 c);
  uint8_t* data() { return pixels_.data(); }
  const uint8_t* data() const { return pixels_.data(); }
  size_t byteSize() const { return pixels_.size(); }

  // Reverses the row order (GL reads bottom row first).
  void flipRows();

  // Writes a PNG; false with a one-line reason when the file cannot be written.
  bool writePng(const std::string& path, std::string* error = nullptr) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
  std::vector<uint8_t> rowScratch_;
};

}  // namespace engine::render
