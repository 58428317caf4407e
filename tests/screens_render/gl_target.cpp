/*
 * Draws a world's UI into an offscreen framebuffer and reads it back as a picture. create() builds
 * context, renderer and framebuffer in that order, since GL objects need a current context. draw()
 * then fills one RenderFrame with a backdrop view, the UI models and the collected UI items,
 * renders it and captures the result. The frame and item list are members reused by the next draw,
 * so a GlTarget handles one draw at a time.
 */
#include "tests/screens_render/gl_target.h"

#include "engine/render/scene_collector.h"

#include "engine/core/world.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace screensrender {
using namespace engine::render;

std::unique_ptr<GlTarget> GlTarget::create(std::string& error) {
  std::unique_ptr<GlTarget> t(new GlTarget);
  t->context_ = OffscreenContext::create(error);
  if (!t->context_) {
    error = "no offscreen GL context: " + error;
    return nullptr;
  }
  t->renderer_ = GlRenderer::create(error);
  if (!t->renderer_) {
    error = "no GL renderer: " + error;
    return nullptr;
  }
  if (!t->renderer_->glyphAtlas().loaded()) {
    error = "the renderer's font atlas did not load (is fonts-dejavu installed?)";
    return nullptr;
  }
  t->target_ = std::make_unique<Framebuffer>();
  return t;
}

GlTarget::~GlTarget() {
  // GL objects go while their context is still current.
  target_.reset();
  renderer_.reset();
  context_.reset();
}

Picture GlTarget::draw(engine::World& world, int width, int height, const Hide& hide) {
  frame_.clear();
  frame_.width = width;
  frame_.height = height;
  // The screens are judged on their own: one plain view gives the backdrop under the canvases.
  View backdrop;
  backdrop.clear = ClearMode::Color;
  backdrop.clearColor = {kBackdrop.r / 255.0f, kBackdrop.g / 255.0f, kBackdrop.b / 255.0f, 1};
  frame_.views.push_back(backdrop);
  // The models the screen's model views show (and nothing else of the scene), lit as the game
  // scene lights them.
  {
    static engine::render::SceneCollector scene;
    static RenderFrame sceneFrame;
    scene.build(world, width, height, sceneFrame);
    // Of the scene's frame, just the model-layer meshes and the light are taken over; its views
    // are dropped.
    for (const MeshDraw& m : sceneFrame.meshes)
      if (m.layerBit & kUiModelLayerBit) frame_.meshes.push_back(m);
    frame_.light = sceneFrame.light;
    // A world without a light gets this fixed one, so models are still lit.
    if (!frame_.light.present) {
      frame_.light.present = true;
      frame_.light.direction = engine::quatFromEuler({50, 330, 0}) * engine::Vec3(0, 0, 1);
      frame_.light.color = {1.1f, 1.05f, 0.97f};
    }
  }
  engine::collectUiDrawList(world, items_);
  // Hiding edits the collected list, not the world, so two draws of the same world differ just by
  // the hidden items.
  if (hide) std::erase_if(items_, hide);
  const engine::Input& in = world.input();
  collector_.build(items_, {static_cast<float>(in.screenWidth()), static_cast<float>(in.screenHeight())}, frame_);
  Picture out;
  if (!target_->resize(width, height)) return out;
  renderer_->render(frame_, target_->target());
  if (!renderer_->capture(out)) out = Picture();
  return out;
}

std::string GlTarget::keep(const Picture& picture, const std::string& name) {
  std::filesystem::path dir = HV_SCREENS_RENDER_OUTPUT_DIR;
  // An unset or empty variable keeps the build's folder.
  if (const char* d = std::getenv("HV_TEST_OUTPUT"); d && *d) dir = d;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const std::string path = (dir / (name + ".png")).string();
  return picture.writePng(path) ? path : std::string();
}

// Picture rows count from the top: at height 720, y 0 reads row 719.
Rgba8 pixelAt(const Picture& picture, int x, int y) { return picture.at(x, picture.height() - 1 - y); }

// Alpha is ignored; (255, 0, 255) against (250, 3, 255) gives 5.
int colorDistance(Rgba8 a, Rgba8 b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

}  // namespace screensrender
