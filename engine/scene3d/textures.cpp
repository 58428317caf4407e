/*
 * Paints the procedural images: plain colours, basketball skins, a court floor and a checker
 * board. The ball and court painters are handed to Texture::lazy and run on first need, while the
 * solid and checker images are filled at once. Each painter works in real units, mapping a pixel
 * centre to a direction on the sphere or to metres on the floor, and decides its colour there, so
 * a pattern keeps its proportions at any resolution. Variation comes from hashed coordinates and a
 * seed, which makes repainting give the same pixels.
 */
#include "engine/scene3d/texture.h"

#include <array>
#include <cmath>

namespace engine::textures {

namespace {

// Cheap integer hash noise in [0, 1]: enough for pebbling and wood grain, and the same on
// every platform.
float hashNoise(uint32_t x, uint32_t y, uint32_t seed) {
  // Unsigned arithmetic wraps by definition, so overflow here is harmless and repeatable.
  uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xffffu) / 65535.0f;
}

// Smooth value noise along one axis (wood grain).
float valueNoise1(float t, uint32_t row, uint32_t seed) {
  // Blends the hashes of the two whole numbers around t, with a curve that is flat at both ends so
  // cells join without a visible kink. For t = 2.25, f is 0.25 and s is about 0.156, close to the
  // value at 2.
  float i = std::floor(t);
  float f = t - i;
  float a = hashNoise(static_cast<uint32_t>(static_cast<int>(i)), row, seed);
  float b = hashNoise(static_cast<uint32_t>(static_cast<int>(i) + 1), row, seed);
  float s = f * f * (3 - 2 * f);
  return a + (b - a) * s;
}

// Direction on the unit sphere for the sphere builder's uv layout.
Vec3 sphereDirection(float u, float v) {
  // v runs from the south pole (0) to the north pole (1), with y up. For u = 0.25 and v = 0.5 the
  // result is +z.
  float lat = (v - 0.5f) * kPi;
  float lon = u * 2.0f * kPi;
  return {std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
}

}  // namespace

TexturePtr solid(const Color& c, int size) {
  auto t = std::make_shared<Texture>(size, size, c);
  t->name = "Solid";
  return t;
}

TexturePtr ballSeams(int size, const Color& base, const Color& seam, float seamWidth, uint32_t seed, Color panel) {
  int h = size < 8 ? 8 : size;
  int w = h * 2;
  // Captured by value: the painter may run long after this call has returned, when the caller's
  // colours are gone.
  auto t = Texture::lazy(w, h, base, [=](Texture& tex) {
  // The two curved seams are circles around the ±z axis, 50 degrees off it.
  const float sideCos = std::cos(50.0f * kDeg2Rad);
  bool panels = !(panel == Color::clear());
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      Vec3 d = sphereDirection((static_cast<float>(x) + 0.5f) / static_cast<float>(w),
                               (static_cast<float>(y) + 0.5f) / static_cast<float>(h));
      // Distances are in unit-sphere coordinates and measured to each side, so a seam is twice
      // seamWidth across. The side seams lie where |z| is about 0.643.
      bool onSeam = std::fabs(d.y) < seamWidth || std::fabs(d.x) < seamWidth ||
                    std::fabs(std::fabs(d.z) - sideCos) < seamWidth;
      Color c = base;
      // Crossing any one seam flips exactly one of the three tests, and so the colour. Direction
      // (0.7, 0.7, 0.1) gets base; mirrored below the equator, it gets panel.
      if (panels && ((d.x > 0) != (d.y > 0)) != (std::fabs(d.z) > sideCos)) c = panel;
      // Pebbled leather: small bright and dark grains.
      float n = hashNoise(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed);
      // Brightness varies from 0.92 to 1.04 of the chosen colour.
      c = c * (0.92f + 0.12f * n);
      c.a = 1;
      tex.setPixel(x, y, onSeam ? seam : c);
    }
  }
  });
  t->name = "BallSeams";
  t->wrap = TextureWrap::Repeat;
  return t;
}

namespace {
struct BallLook {
  const char* name;
  Color base, seam, panel;
};
// A clear panel colour marks a look without alternating panels.
const std::array<BallLook, 6> kBallLooks{{
    {"Classic", Color::hex(0xD9661F), Color::hex(0x1A1A1A), Color::clear()},
    {"Street", Color::hex(0x8C4A2A), Color::hex(0x2B1A10), Color::clear()},
    {"Stars", Color::hex(0xF2F2F2), Color::hex(0x1C3F94), Color::hex(0xC8202F)},
    {"Gold", Color::hex(0xE0B23A), Color::hex(0x5A3D0A), Color::clear()},
    {"Neon", Color::hex(0x1B1F2E), Color::hex(0x39FF88), Color::clear()},
    {"Lava", Color::hex(0xF24C1B), Color::hex(0xFFD23F), Color::hex(0x8A1505)},
}};
}  // namespace

int ballLookCount() { return static_cast<int>(kBallLooks.size()); }

const char* ballLookName(int index) {
  int n = ballLookCount();
  return kBallLooks[static_cast<size_t>(((index % n) + n) % n)].name;
}

TexturePtr ballLook(int index, int size) {
  int n = ballLookCount();
  // Negative indexes wrap too: -1 gives entry 5, "Lava".
  const BallLook& look = kBallLooks[static_cast<size_t>(((index % n) + n) % n)];
  auto t = ballSeams(size, look.base, look.seam, 0.014f, static_cast<uint32_t>(index + 1), look.panel);
  t->name = look.name;
  return t;
}

TexturePtr courtPlanks(int width, int height, const Color& woodLight, const Color& woodDark, const Color& line,
                       int planks, uint32_t seed) {
  int w = width < 16 ? 16 : width;
  int h = height < 8 ? 8 : height;
  int plankCount = planks < 1 ? 1 : planks;
  auto t = Texture::lazy(w, h, woodLight, [=](Texture& tex) {
  // The image covers a whole court, 28 m along u by 15 m along v.
  const float courtLength = 28.0f, courtWidth = 15.0f;
  const float lineHalf = 0.05f;
  const float plankWidth = courtWidth / static_cast<float>(plankCount);
  const float plankLength = 3.2f;
  // Takes a point in metres and tells whether paint covers it. Lines are 10 cm wide, lineHalf to
  // each side of their centre.
  auto isLine = [&](float mx, float my) {
    float inset = 0.3f;
    // Boundary.
    bool inside = mx > inset - lineHalf && mx < courtLength - inset + lineHalf && my > inset - lineHalf &&
                  my < courtWidth - inset + lineHalf;
    if (!inside) return false;
    if (std::fabs(mx - inset) < lineHalf || std::fabs(mx - (courtLength - inset)) < lineHalf ||
        std::fabs(my - inset) < lineHalf || std::fabs(my - (courtWidth - inset)) < lineHalf)
      return true;
    // Centre line and circle.
    float cx = courtLength * 0.5f, cy = courtWidth * 0.5f;
    if (std::fabs(mx - cx) < lineHalf) return true;
    if (std::fabs(std::hypot(mx - cx, my - cy) - 1.8f) < lineHalf) return true;
    // Each end: key, free-throw circle and three-point line.
    for (int end = 0; end < 2; ++end) {
      // Both ends share the code below by measuring from their own baseline. On the right, mx = 26
      // gives (26 - 27.7) * -1 = 1.7 m into the court.
      float baseX = end == 0 ? inset : courtLength - inset;
      float dir = end == 0 ? 1.0f : -1.0f;
      float along = (mx - baseX) * dir;  // distance from this baseline into the court
      float basketAlong = 1.575f;
      // Key: 4.9 m wide, 5.8 m deep.
      float keyHalf = 2.45f, keyDepth = 5.8f;
      if (along >= -lineHalf && along <= keyDepth + lineHalf) {
        if (std::fabs(std::fabs(my - cy) - keyHalf) < lineHalf) return true;
        if (std::fabs(along - keyDepth) < lineHalf && std::fabs(my - cy) < keyHalf) return true;
      }
      // Only the half of the circle beyond the key is drawn.
      if (std::fabs(std::hypot(along - keyDepth, my - cy) - 1.8f) < lineHalf && along >= keyDepth) return true;
      // Three-point: straight parts 0.9 m in from the sides, then the 6.75 m arc.
      float r = 6.75f;
      float sideY = cy - (courtWidth * 0.5f - 0.9f - inset);
      // The straight parts run 6.3 m either side of the centre axis and meet the arc at 1.575 +
      // sqrt(6.75² - 6.3²), about 4.0 m from the baseline. The max keeps the square root off
      // negative values if the dimensions change.
      float straightEnd = basketAlong + std::sqrt(std::max(0.0f, r * r - (cy - sideY) * (cy - sideY)));
      if (along >= 0 && along <= straightEnd && std::fabs(std::fabs(my - cy) - (cy - sideY)) < lineHalf) return true;
      if (along >= straightEnd - 0.01f || std::fabs(my - cy) < cy - sideY) {
        // The first test drops the part of the circle behind the basket, and the next line's test
        // stops the arc at the straight parts.
        if (along > basketAlong - 0.01f && std::fabs(std::hypot(along - basketAlong, my - cy) - r) < lineHalf &&
            std::fabs(my - cy) <= cy - sideY + lineHalf)
          return true;
      }
    }
    return false;
  };
  for (int y = 0; y < h; ++y) {
    float my = (static_cast<float>(y) + 0.5f) / static_cast<float>(h) * courtWidth;
    // The min guards the top row against rounding up to a plank that does not exist.
    int plank = std::min(plankCount - 1, static_cast<int>(my / plankWidth));
    float inPlank = my - static_cast<float>(plank) * plankWidth;
    // Plank ends are staggered from row to row.
    float stagger = hashNoise(static_cast<uint32_t>(plank), 7u, seed) * plankLength;
    for (int x = 0; x < w; ++x) {
      float mx = (static_cast<float>(x) + 0.5f) / static_cast<float>(w) * courtLength;
      if (isLine(mx, my)) {
        tex.setPixel(x, y, line);
        continue;
      }
      float along = mx + stagger;
      // Boards are 3.2 m long: with a stagger of 1.2, mx = 5 lies at 6.2, which is board 1, 3.0 m
      // from its start.
      int segment = static_cast<int>(std::floor(along / plankLength));
      float tone = hashNoise(static_cast<uint32_t>(plank), static_cast<uint32_t>(segment), seed);
      // The weight towards the dark wood is a random share up to 0.6, plus 0.25 on every other
      // board, so it stays within 0.85.
      Color c = lerp(woodLight, woodDark, tone * 0.6f + ((plank + segment) % 2) * 0.25f);
      // Grain changes six times per metre along the plank but every two pixel rows across it,
      // which draws it out into streaks. The plank offset varies the pattern between planks.
      float grain = valueNoise1(mx * 6.0f, static_cast<uint32_t>(y / 2 + plank * 131), seed);
      c = c * (0.9f + 0.15f * grain);
      float along01 = along - static_cast<float>(segment) * plankLength;
      // Darkens the lowest 4% of each plank's width and the first 1.5 cm of each board, giving the
      // gaps between them.
      bool joint = inPlank < plankWidth * 0.04f || along01 < 0.015f;
      if (joint) c = c * 0.7f;
      c.a = 1;
      tex.setPixel(x, y, c);
    }
  }
  });
  t->name = "CourtPlanks";
  t->wrap = TextureWrap::Clamp;
  return t;
}

TexturePtr checker(int size, int cells, const Color& a, const Color& b) {
  int s = size < 1 ? 1 : size;
  int n = cells < 1 ? 1 : cells;
  auto t = std::make_shared<Texture>(s, s, a);
  t->name = "Checker";
  t->filter = TextureFilter::Nearest;
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x)
      if (((x * n / s) + (y * n / s)) % 2) t->setPixel(x, y, b);
  // setPixel leaves the version alone, so the finished board is announced once here.
  t->markChanged();
  return t;
}

}  // namespace engine::textures
