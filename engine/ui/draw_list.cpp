/*
 * Flattens the UI trees of a world into draw records and provides their hit test.
 * collectUiDrawList gathers the canvases that sort on their own, orders them and walks each one
 * depth first, handing down a Frame with the parent's matrix, rect and group state. Records hold
 * plain pointers to components, so they are usable only while those exist. The working lists are
 * static and shared between calls, so two collections must not run at the same time.
 */
#include "engine/ui/draw_list.h"

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/effects.h"
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

struct Frame {
  Mat4 toScreen{1.0f};
  Vec2 size{0, 0};
  Vec2 pivot{0.5f, 0.5f};
  GroupState group;
};

Vec2 lerp2(Vec2 a, Vec2 b, Vec2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }

template <typename T>
T* firstEnabled(const std::vector<T*>& list) {
  for (T* c : list)
    if (c->enabled()) return c;
  return nullptr;
}

void emit(const UiParts& parts, const RectTransform* rt, const Canvas* canvas, const Frame& f,
          std::vector<UiDrawItem>& out) {
  for (Graphic* g : parts.graphics) {
    if (!g->enabled()) continue;
    UiDrawItem item;
    item.graphic = g;
    item.rect = rt;
    item.canvas = canvas;
    item.toScreen = f.toScreen;
    // The rect is measured from the pivot: size 200 x 100 with pivot (0.5, 0) spans x from -100 to
    // 100 and y from 0 to 100.
    item.localRect = {-f.pivot * f.size, f.size};
    item.alpha = f.group.alpha;
    item.blocksRaycasts = f.group.blocksRaycasts;
    item.interactable = f.group.interactable;
    item.shadow = firstEnabled(parts.shadows);
    item.outline = firstEnabled(parts.outlines);
    out.push_back(item);
  }
}

void walkChildren(const GameObject& obj, const Canvas* canvas, const Frame& parent, std::vector<UiDrawItem>& out);

void walk(const GameObject& obj, const Canvas* canvas, const Frame& parent, std::vector<UiDrawItem>& out) {
  if (!obj.activeSelf() || obj.destroyPending()) return;
  const UiParts& parts = uiParts(obj);
  // The subtree is skipped too; it is walked from that canvas in its own turn, and would otherwise
  // be listed twice.
  if (parts.canvas && parts.canvas->overrideSorting) return;  // drawn on its own
  const RectTransform* rt = parts.rect;
  // The size stays zero for an object without a rect, so its children's anchors all resolve to its
  // origin.
  Frame f;
  f.group = applyGroups(parent.group, obj);
  if (rt) {
    f.pivot = rt->pivot();
    // The anchors take a share of the parent and sizeDelta adds to it: 0.25 to 0.75 of a parent
    // 400 wide, plus 20, gives 220.
    f.size = (rt->anchorMax() - rt->anchorMin()) * parent.size + rt->sizeDelta();
    Vec2 parentMin = -parent.pivot * parent.size;
    // The point anchoredPosition is measured from: the pivot's fraction of the way between the
    // anchors. In that parent, with its pivot at 0.5, the anchors lie at -100 and 100, so a pivot
    // of 0.5 gives 0.
    Vec2 ref = parentMin + parent.size * lerp2(rt->anchorMin(), rt->anchorMax(), rt->pivot());
    Vec3 ap = rt->anchoredPosition3D();
    f.toScreen = parent.toScreen * uiLocalMatrix({ref.x + ap.x, ref.y + ap.y, ap.z}, obj.transform());
  } else {
    // A plain object inside a canvas: a transform only, no rect of its own.
    f.toScreen = parent.toScreen * uiLocalMatrix(obj.transform().localPosition(), obj.transform());
  }
  if (rt) {
    emit(parts, rt, canvas, f, out);
  } else {
    UiParts own = parts;  // the shared scratch of rect-less objects is reused below
    emit(own, rt, canvas, f, out);
  }
  walkChildren(obj, canvas, f, out);
}

void walkChildren(const GameObject& obj, const Canvas* canvas, const Frame& f, std::vector<UiDrawItem>& out) {
  for (const GameObject* child : obj.children()) walk(*child, canvas, f, out);
}

void findCanvases(const GameObject& obj, std::vector<const Canvas*>& out) {
  if (!obj.activeSelf() || obj.destroyPending()) return;
  if (const Canvas* c = uiParts(obj).canvas; c && c->sortsOnItsOwn()) out.push_back(c);
  // Goes on below a canvas as well, because a nested one may override its sorting.
  for (const GameObject* child : obj.children()) findCanvases(*child, out);
}

bool activeUpwards(const GameObject& obj) { return obj.activeInHierarchy() && !obj.destroyPending(); }

}  // namespace

bool UiDrawItem::screenToLocal(Vec2 screen, Vec2& local) const {
  const Mat4& m = toScreen;
  // Solves sx = a*x + b*y and sy = c*x + d*y, taking the local z as 0. With a = d = 2 and b = c =
  // 0, an offset of (10, 6) gives (20, 12) / 4 = (5, 3).
  float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
  float det = a * d - b * c;
  if (std::fabs(det) < 1e-12f) return false;
  float sx = screen.x - m[3][0], sy = screen.y - m[3][1];
  local = {(d * sx - b * sy) / det, (a * sy - c * sx) / det};
  return true;
}

bool UiDrawItem::contains(Vec2 screen) const {
  Vec2 local;
  return screenToLocal(screen, local) && localRect.contains(local);
}

void collectUiDrawList(const World& world, std::vector<UiDrawItem>& out) {
  out.clear();
  // Kept between frames: no allocation in steady play.
  static std::vector<const Canvas*> canvases;
  static std::vector<GameObject*> roots;
  canvases.clear();
  world.roots(roots);
  for (GameObject* root : roots) findCanvases(*root, canvases);
  // By sorting order, ties in scene order: an insertion sort is stable and needs no buffer
  // (a stable sort's would be allocated), and there are only a few canvases.
  for (size_t i = 1; i < canvases.size(); ++i) {
    const Canvas* c = canvases[i];
    size_t j = i;
    for (; j > 0 && c->sortingOrder < canvases[j - 1]->sortingOrder; --j) canvases[j] = canvases[j - 1];
    canvases[j] = c;
  }
  for (const Canvas* canvas : canvases) {
    const GameObject& obj = canvas->gameObject();
    if (!canvas->enabled() || !activeUpwards(obj)) continue;
    Frame f;
    if (canvas->isRootCanvas()) {
      // The Frame's default pivot of 0.5 fits here, as canvas space has its origin at the centre.
      f.toScreen = canvas->canvasToScreen();
      f.size = canvas->canvasSize();
      f.group = applyGroups(GroupState{}, obj);
    } else {
      const RectTransform* rt = rectOf(obj);
      if (!rt) continue;
      f.toScreen = rt->localToScreen();
      f.size = rt->size();
      f.pivot = rt->pivot();
      // The walk starts below this canvas's ancestors, so their groups have to be collected
      // separately.
      f.group = groupStateOf(obj);
    }
    // The canvas object's own graphics come first, behind its children. walk cannot do this, as it
    // returns at a canvas that overrides sorting.
    emit(uiParts(obj), rectOf(obj), canvas, f, out);
    walkChildren(obj, canvas, f, out);
  }
}

}  // namespace engine
