// A canvas: the root of a UI tree drawn on the screen, with its sorting order, render mode and
// the scaler that maps the reference resolution (720 x 1280 by default) to the screen.
//
// Canvas space: origin at the canvas centre, y up, in canvas units; screen = centre of the
// screen + canvas point * scaleFactor. In ScreenSpaceCamera mode the renderer draws the canvas
// through `camera`; layout and hit testing are the same as in
// overlay mode, so a UI camera should look at the canvas straight on.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/scene3d/camera.h"

#include <cstdint>

namespace engine {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };
enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas : public Component {
 public:
  int sortingOrder = 0;
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> camera;         // ScreenSpaceCamera: the camera that draws the canvas
  float planeDistance = 100;  // ScreenSpaceCamera: distance of the canvas plane from the camera
  // A nested canvas normally draws as part of its parent; with this it sorts on its own order.
  bool overrideSorting = false;

  // Scaler.
  ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{720, 1280};
  // 0 scales by the width ratio, 1 by the height ratio, between: a logarithmic blend.
  float matchWidthOrHeight = 0.5f;
  float constantScaleFactor = 1;  // ConstantPixelSize

  // No canvas above this one.
  bool isRootCanvas() const;
  Canvas* rootCanvas();
  // Root canvases and nested ones with overrideSorting are sorted (and drawn) separately.
  bool sortsOnItsOwn() const { return overrideSorting || isRootCanvas(); }

  Vec2 screenSize() const;
  float scaleFactor() const;
  // The root canvas's rectangle in canvas units (screen size / scale factor).
  Vec2 canvasSize() const;
  // Canvas space -> screen pixels (of the root canvas).
  Mat4 canvasToScreen() const;

  static float scaleFactorFor(Vec2 screen, Vec2 reference, float match);

  // Re-lays out the tree below after a screen-size change.
  void relayout();

  Canvas();
  ~Canvas() override;

  void awake() override { relayout(); }
  void onEnable() override { relayout(); }
  void update() override;

 private:
  Vec2 laidOutFor_{-1, -1};
  // isRootCanvas and the scale factor are asked for on every layout query; they are kept while
  // what they depend on stays the same (frame, parent, canvases in existence, screen, settings).
  struct RootCache {
    uint64_t world = 0, structure = ~0ull, generation = 0;
    const GameObject* parent = nullptr;
    bool root = true;
  };
  struct ScaleCache {
    Vec2 screen{-1, -1}, reference{0, 0};
    float match = -1, constant = -1;
    ScaleMode mode = ScaleMode::ConstantPixelSize;
    float factor = 1;
  };
  mutable RootCache rootCache_;
  mutable ScaleCache scaleCache_;
};

}  // namespace engine
