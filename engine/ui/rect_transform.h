// The layout of a UI element: anchors in the parent's rectangle, a pivot, an anchored position
// (3D), a size delta; rotation and scale are the object's Transform. Resolves the element's
// rectangle in its own space, in canvas units and in screen pixels.
//
// Layout rules (canvas units, y up):
//   size            = (anchorMax - anchorMin) * parentSize + sizeDelta
//   rect (local)    = min -pivot * size, extent size            (pivot at the local origin)
//   localPosition   = parentRectMin + parentSize * lerp(anchorMin, anchorMax, pivot) + anchoredPosition
//   where parentRectMin = -parentPivot * parentSize.
// The anchored position is what the element keeps when the parent resizes; the Transform's local
// position is rewritten from it (so Transform::position() reads screen pixels under a root canvas).
// Move UI elements through this class, not by writing the Transform's position directly.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

#include <array>
#include <vector>

namespace engine {

class Canvas;
class CanvasGroup;
class Graphic;
class Outline;
class RectTransform;
class Shadow;
class GameObject;

// The UI components of one object, found once and kept while the object's component list stays
// the same (the canvas walks and hit tests read them every frame).
struct UiParts {
  RectTransform* rect = nullptr;
  Canvas* canvas = nullptr;
  std::vector<Graphic*> graphics;
  std::vector<CanvasGroup*> groups;
  std::vector<Shadow*> shadows;
  std::vector<Outline*> outlines;
};
// The parts of any object (cached on its rect transform; looked up afresh for objects without one).
const UiParts& uiParts(const GameObject& obj);
// The object's rect transform, cheaply when it is the first component (as templates make them).
RectTransform* rectOf(const GameObject& obj);

// An axis-aligned rectangle: min corner and size.
struct UiRect {
  Vec2 min{0, 0};
  Vec2 size{0, 0};
  Vec2 max() const { return min + size; }
  Vec2 center() const { return min + size * 0.5f; }
  bool contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }
  bool overlaps(const UiRect& o) const {
    return min.x <= o.min.x + o.size.x && o.min.x <= min.x + size.x && min.y <= o.min.y + o.size.y &&
           o.min.y <= min.y + size.y;
  }
};

class RectTransform : public Component {
 public:
  // Authored layout.
  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 sizeDelta() const { return sizeDelta_; }
  Vec3 anchoredPosition3D() const { return anchoredPosition_; }
  Vec2 anchoredPosition() const { return {anchoredPosition_.x, anchoredPosition_.y}; }
  void setAnchorMin(Vec2 v);
  void setAnchorMax(Vec2 v);
  void setAnchors(Vec2 min, Vec2 max);
  void setPivot(Vec2 v);
  void setSizeDelta(Vec2 v);
  void setAnchoredPosition3D(Vec3 v);
  void setAnchoredPosition(Vec2 v) { setAnchoredPosition3D({v.x, v.y, anchoredPosition_.z}); }

  // Rotation and scale of the object's Transform (degrees; world angles read back in [0, 360)).
  Vec3 eulerAngles() const;
  void setEulerAngles(Vec3 e);
  Vec3 localEulerAngles() const;
  void setLocalEulerAngles(Vec3 e);
  Vec3 localScale() const;
  void setLocalScale(Vec3 s);

  // Resolved layout.
  Vec2 size() const;
  UiRect rect() const;  // in the element's own space
  // Position of the pivot in the parent's space; setting it changes the anchored position.
  Vec3 localPosition() const;
  void setLocalPosition(Vec3 p);
  // World position of the Transform (screen pixels under a root canvas at the origin).
  Vec3 position() const;
  void setPosition(Vec3 world);

  // Element space -> canvas space (origin at the canvas centre, canvas units).
  Mat4 localToCanvas() const;
  // Element space -> screen pixels (origin bottom left).
  Mat4 localToScreen() const;
  // Rect corners in canvas units (origin at the canvas centre), same order as screenCorners.
  std::array<Vec2, 4> canvasCorners() const;
  UiRect canvasBounds() const;
  // Rect corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
  std::array<Vec2, 4> screenCorners() const;
  UiRect screenBounds() const;
  bool containsScreenPoint(Vec2 screen) const;
  // A screen point in the element's own space (for sliders and drags).
  Vec2 screenToLocal(Vec2 screen) const;

  RectTransform* parentRect() const;
  Canvas* canvas() const;      // nearest canvas on this object or above
  Canvas* rootCanvas() const;  // the outermost one
  // True for the rect of a root canvas: its layout is driven by the canvas, not by its fields.
  bool drivenByCanvas() const;

  // Rewrites the Transform's local position from the layout, here and below.
  void syncTransform();

  void awake() override { syncTransform(); }

  const UiParts& parts() const;

 private:
  void syncSelf();
  void layoutChanged();  // own size or pivot changed: children follow

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 sizeDelta_{100, 100};
  Vec3 anchoredPosition_{0, 0, 0};
  mutable UiParts parts_;
  mutable std::vector<Ref<Component>> partsOf_;  // the component list the parts were read from
  mutable GameObject* parentObj_ = nullptr;             // parent the cached parent rect belongs to
  mutable Ref<RectTransform> parentRect_;
};

// The transform of one element relative to its parent (position, rotation, scale).
Mat4 uiLocalMatrix(const Vec3& localPosition, const Transform& t);

}  // namespace engine
