// What the canvases show this frame, back to front, as plain records: the renderer draws them in
// order and the event system hit-tests them in reverse.
//
// Order: canvases that sort on their own (root canvases and nested ones with overrideSorting)
// by sortingOrder, ties in hierarchy order; inside a canvas, depth first in child order (a
// parent before its children). Inactive objects, disabled graphics and disabled canvases are
// left out. `alpha` is the product of the canvas groups above (the graphic's colour alpha comes
// on top); `toScreen` maps the element's own space (see RectTransform) to screen pixels.
#pragma once

#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"

#include <vector>

namespace engine {

class Canvas;
class Graphic;
class Shadow;
class Outline;
class World;

struct UiDrawItem {
  const Graphic* graphic = nullptr;  // an Image or a Text (graphic->kind())
  const RectTransform* rect = nullptr;
  const Canvas* canvas = nullptr;    // the sorted canvas it draws in
  Mat4 toScreen{1.0f};
  UiRect localRect;                  // the rect in the element's own space
  float alpha = 1;                   // canvas groups
  bool blocksRaycasts = true;        // canvas groups
  bool interactable = true;          // canvas groups
  const Shadow* shadow = nullptr;    // enabled effects on the same object
  const Outline* outline = nullptr;

  // The element's point under a screen position, if the element plane is not seen edge-on.
  bool screenToLocal(Vec2 screen, Vec2& local) const;
  bool contains(Vec2 screen) const;
};

// Fills `out` (cleared first) for every canvas of the world.
void collectUiDrawList(const World& world, std::vector<UiDrawItem>& out);

}  // namespace engine
