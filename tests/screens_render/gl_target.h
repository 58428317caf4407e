// Real GL frames without a display for the screen render tests: a surfaceless context, the
// game's GL renderer and a framebuffer. The UI of a world is drawn over a plain backdrop colour
// that no screen uses, so "nothing drawn here" can be told from a dark panel.
#pragma once

#include "engine/render/frame.h"
#include "engine/render/gl/framebuffer.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/offscreen_context.h"
#include "engine/render/picture.h"
#include "engine/render/ui_collector.h"
#include "engine/ui/draw_list.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class World;
}

namespace screensrender {

// Magenta: no screen of the game paints with it.
inline constexpr engine::render::Rgba8 kBackdrop{255, 0, 255, 255};

class GlTarget {
 public:
  // Null with the reason when no context or renderer can be made.
  static std::unique_ptr<GlTarget> create(std::string& error);
  ~GlTarget();

  // What the world's canvases draw (as laid out for its input's screen size) at width x height,
  // over the backdrop, leaving out the draw items `hide` picks. Empty when the frame cannot be read.
  using Hide = std::function<bool(const engine::UiDrawItem&)>;
  engine::render::Picture draw(engine::World& world, int width, int height, const Hide& hide = {});
  engine::render::GlyphAtlas& atlas() { return renderer_->glyphAtlas(); }

  // Writes the picture under the build's test-output folder (or $HV_TEST_OUTPUT), for a look at
  // a failure; returns the path written, empty when it could not be.
  static std::string keep(const engine::render::Picture& picture, const std::string& name);

 private:
  GlTarget() = default;
  std::unique_ptr<engine::render::OffscreenContext> context_;
  std::unique_ptr<engine::render::GlRenderer> renderer_;
  std::unique_ptr<engine::render::Framebuffer> target_;
  engine::render::UiCollector collector_;
  std::vector<engine::UiDrawItem> items_;
  engine::render::RenderFrame frame_;
};

// Screen pixels, origin bottom left.
engine::render::Rgba8 pixelAt(const engine::render::Picture& picture, int x, int yFromBottom);
// Largest channel difference.
int colorDistance(engine::render::Rgba8 a, engine::render::Rgba8 b);

}  // namespace screensrender
