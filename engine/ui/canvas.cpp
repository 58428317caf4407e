/*
 * Decides whether a canvas is a root, works out how many screen pixels one canvas unit covers, and
 * places the root's transform to match. A nested canvas takes its scale from the topmost canvas
 * above it. Both answers sit in mutable caches that are refilled when one of their keys differs,
 * so const layout queries stay cheap. update watches the screen size and calls relayout when it
 * changes.
 */
#include "engine/ui/canvas.h"

#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace engine {

namespace {
uint64_t gCanvasGeneration = 0;  // changes whenever a canvas is created or destroyed
}

Canvas::Canvas() { ++gCanvasGeneration; }
Canvas::~Canvas() { ++gCanvasGeneration; }

bool Canvas::isRootCanvas() const {
  // Kept while no object or component comes, goes or moves (the world's structure generation)
  // and no canvas is made or destroyed anywhere.
  const GameObject* parent = gameObject().parent();
  const World& w = world();
  const uint64_t worldId = w.worldId(), structure = w.structureGeneration();
  RootCache& c = rootCache_;
  if (c.world == worldId && c.structure == structure && c.generation == gCanvasGeneration && c.parent == parent)
    return c.root;
  bool root = true;
  for (const GameObject* o = parent; o && root; o = o->parent())
    if (uiParts(*o).canvas) root = false;
  c = RootCache{worldId, structure, gCanvasGeneration, parent, root};
  return root;
}

// Walks all the way up, so with several nested canvases the outermost wins, not the nearest.
Canvas* Canvas::rootCanvas() {
  Canvas* root = this;
  for (GameObject* o = gameObject().parent(); o; o = o->parent())
    if (Canvas* c = uiParts(*o).canvas) root = c;
  return root;
}

Vec2 Canvas::screenSize() const {
  const Input& in = world().input();
  return {static_cast<float>(in.screenWidth()), static_cast<float>(in.screenHeight())};
}

float Canvas::scaleFactorFor(Vec2 screen, Vec2 reference, float match) {
  if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
  // Blending logarithms lets opposite ratios cancel: double width and half height give 1 and -1,
  // so a match of 0.5 yields 2^0 = 1, where a plain average would give 1.25.
  float logW = std::log2(screen.x / reference.x);
  float logH = std::log2(screen.y / reference.y);
  float m = clamp01(match);
  return std::exp2(logW + (logH - logW) * m);
}

float Canvas::scaleFactor() const {
  // Recurses only once, because the topmost canvas is itself a root.
  if (!isRootCanvas()) return const_cast<Canvas*>(this)->rootCanvas()->scaleFactor();
  ScaleCache& c = scaleCache_;
  Vec2 screen = screenSize();
  if (c.screen == screen && c.reference == referenceResolution && c.match == matchWidthOrHeight &&
      c.constant == constantScaleFactor && c.mode == scaleMode)
    return c.factor;
  float f = scaleMode == ScaleMode::ConstantPixelSize ? (constantScaleFactor > 0 ? constantScaleFactor : 1.0f)
                                                      : scaleFactorFor(screen, referenceResolution, matchWidthOrHeight);
  c = ScaleCache{screen, referenceResolution, matchWidthOrHeight, constantScaleFactor, scaleMode, f};
  return f;
}

Vec2 Canvas::canvasSize() const { return screenSize() / scaleFactor(); }

Mat4 Canvas::canvasToScreen() const {
  Vec2 s = screenSize();
  float f = scaleFactor();
  // Scales first, then moves the origin to the screen centre: on a 1440 x 2560 screen with factor
  // 2, canvas point (100, 0) lands on (920, 1280).
  return glm::scale(glm::translate(Mat4(1.0f), Vec3(s.x * 0.5f, s.y * 0.5f, 0)), Vec3(f, f, f));
}

void Canvas::relayout() {
  if (isRootCanvas()) {
    Vec2 s = screenSize();
    float f = scaleFactor();
    transform().setLocalPosition({s.x * 0.5f, s.y * 0.5f, 0});
    transform().setLocalScale({f, f, f});
    laidOutFor_ = s;
  }
  if (auto* rt = gameObject().getComponent<RectTransform>()) rt->syncTransform();
}

void Canvas::update() {
  // Only the screen size is watched here, not the scaler fields.
  if (isRootCanvas() && screenSize() != laidOutFor_) relayout();
}

}  // namespace engine
