/*
 * Blends, compares and packs colours, and samples gradients. Gradient::evaluate finds the two keys
 * around t and mixes them with lerpUnclamped, as its weight is already within 0..1.
 */
#include "engine/scene3d/color.h"

#include <algorithm>
#include <cmath>

namespace engine {

Color lerpUnclamped(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color lerp(const Color& a, const Color& b, float t) { return lerpUnclamped(a, b, clamp01(t)); }

bool approximately(const Color& a, const Color& b, float tolerance) {
  return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
         std::fabs(a.b - b.b) <= tolerance && std::fabs(a.a - b.a) <= tolerance;
}

// Clamping keeps each channel inside its own byte. For example (1, 0.5, 0, 1) gives bytes 255,
// 128, 0, 255, so 0xFF0080FF.
uint32_t packRgba8(const Color& c) {
  auto byte = [](float v) { return static_cast<uint32_t>(std::lround(clamp01(v) * 255.0f)); };
  return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24);
}

Color Gradient::evaluate(float t) const {
  if (keys.empty()) return Color::white();
  if (t <= keys.front().time) return keys.front().color;
  if (t >= keys.back().time) return keys.back().color;
  for (size_t i = 1; i < keys.size(); ++i) {
    const Key& k1 = keys[i];
    // The first key at or after t ends the search, so two keys sharing a time make a hard colour
    // step there.
    if (t <= k1.time) {
      const Key& k0 = keys[i - 1];
      float span = k1.time - k0.time;
      return span <= 0 ? k1.color : lerpUnclamped(k0.color, k1.color, (t - k0.time) / span);
    }
  }
  // A NaN t fails every comparison above and ends here.
  return keys.back().color;
}

}  // namespace engine
