/*
 * Gives each render test its own GL context, renderer and framebuffer, and measures the pictures
 * drawn with them. SetUp builds the three in order of need and TearDown drops them in reverse;
 * draw() renders a frame and reads it back as a Picture. The mean, count and bounds helpers read
 * through pixelAt, the one place where bottom-left coordinates become picture rows. Rectangles are
 * not clipped, so a caller has to keep them inside the picture.
 */
#include "tests/render/render_fixture.h"

#include <filesystem>

namespace hvtest {
using namespace engine::render;

void RenderTest::SetUp() {
  std::string error;
  context_ = OffscreenContext::create(error);
  // A failed ASSERT returns from SetUp, so no renderer is created without a context.
  ASSERT_NE(context_, nullptr) << "no GL context for render tests: " << error;
  renderer_ = GlRenderer::create(error);
  ASSERT_NE(renderer_, nullptr) << "GL renderer: " << error;
  target_ = std::make_unique<Framebuffer>();
}

void RenderTest::TearDown() {
  // GL objects go while their context is still current.
  target_.reset();
  renderer_.reset();
  context_.reset();
}

Picture RenderTest::draw(const RenderFrame& frame) {
  Picture img;
  // EXPECT and not ASSERT, since ASSERT can only return from a void function.
  EXPECT_TRUE(target_->resize(frame.width, frame.height));
  renderer_->render(frame, target_->target());
  std::string error;
  EXPECT_TRUE(renderer_->capture(img, &error)) << error;
  return img;
}

void RenderTest::keep(const Picture& img, const std::string& name) {
  std::filesystem::path dir = HV_TEST_OUTPUT_DIR;
  if (const char* d = std::getenv("HV_TEST_OUTPUT")) dir = d;
  std::string error;
  img.writePng((dir / (name + ".png")).string(), &error);
}

// The weights add up to 1, so white gives 255 and pure green about 182.
float luminance(Rgba8 c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// Flips y: in a picture 640 high, y = 0 reads row 639.
Rgba8 pixelAt(const Picture& img, int x, int y) { return img.at(x, img.height() - 1 - y); }

float meanLuminance(const Picture& img, PixelRect r) {
  double sum = 0;
  int n = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) {
      sum += luminance(pixelAt(img, x, y));
      ++n;
    }
  // An empty rectangle gives 0 instead of a division by zero.
  return n ? static_cast<float>(sum / n) : 0.0f;
}

glm::vec3 meanColor(const Picture& img, PixelRect r) {
  glm::dvec3 sum(0);
  int n = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) {
      Rgba8 c = pixelAt(img, x, y);
      sum += glm::dvec3(c.r, c.g, c.b);
      ++n;
    }
  return n ? glm::vec3(sum / static_cast<double>(n)) : glm::vec3(0);
}

int countPixels(const Picture& img, const std::function<bool(Rgba8)>& pred) {
  return countPixels(img, {0, 0, img.width(), img.height()}, pred);
}

int countPixels(const Picture& img, PixelRect r, const std::function<bool(Rgba8)>& pred) {
  int n = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x)
      if (pred(pixelAt(img, x, y))) ++n;
  return n;
}

PixelRect boundsOf(const Picture& img, const std::function<bool(Rgba8)>& pred) {
  // Starts inside out, so the first match sets all four edges; x1 stays -1 when nothing matches.
  int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (pred(pixelAt(img, x, y))) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
  if (x1 < 0) return {0, 0, 0, 0};
  // Both edges are included: columns 3 to 5 make a width of 3.
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

}  // namespace hvtest
