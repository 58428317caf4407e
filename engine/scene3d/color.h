// Colours as four floats (r, g, b, a) in [0, 1] for materials, vertices, lights and particles,
// and colour gradients over a 0..1 parameter (particle colour over life, trail colour).
#pragma once

#include "engine/core/math.h"

#include <cstdint>
#include <vector>

namespace engine {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  constexpr Color() = default;
  constexpr Color(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
  // From 8-bit channels, and from 0xRRGGBB (alpha 1).
  static constexpr Color rgba8(uint8_t r8, uint8_t g8, uint8_t b8, uint8_t a8 = 255) {
    return {r8 / 255.0f, g8 / 255.0f, b8 / 255.0f, a8 / 255.0f};
  }
  static constexpr Color hex(uint32_t rgb) {
    return rgba8(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb));
  }

  Vec4 toVec4() const { return {r, g, b, a}; }
  static Color fromVec4(const Vec4& v) { return {v.x, v.y, v.z, v.w}; }
  Color withAlpha(float alpha) const { return {r, g, b, alpha}; }

  friend constexpr Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
  friend constexpr Color operator-(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
  friend constexpr Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
  friend constexpr Color operator*(Color x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
  friend constexpr Color operator*(float s, Color x) { return x * s; }
  friend constexpr bool operator==(Color x, Color y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }
};

// Component-wise interpolation; t is clamped to [0, 1].
Color lerp(const Color& a, const Color& b, float t);
Color lerpUnclamped(const Color& a, const Color& b, float t);
// Each channel within tolerance.
bool approximately(const Color& a, const Color& b, float tolerance = 1e-4f);
// Channels clamped to [0, 1] and scaled to bytes (rounded).
uint32_t packRgba8(const Color& c);  // r in the lowest byte, as RGBA8 bytes in memory on little-endian

// A colour ramp over [0, 1]: keys sorted by time, linear between keys, clamped outside.
struct Gradient {
  struct Key {
    float time = 0;
    Color color;
  };
  std::vector<Key> keys;

  Gradient() = default;
  Gradient(Color from, Color to) : keys{{0, from}, {1, to}} {}
  static Gradient constant(Color c) { return Gradient(c, c); }
  Color evaluate(float t) const;
};

}  // namespace engine
