#include "engine/ui/rect_transform.h"

#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/effects.h"
#include "engine/ui/graphic.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <cstdint>
#include <typeinfo>

namespace engine {
namespace {

// What a child needs from its parent: size and pivot of the parent's rect, and the parent's
// element-to-canvas matrix.
struct Resolved {
  Mat4 toCanvas{1.0f};
  Vec2 size{0, 0};
  Vec2 pivot{0.5f, 0.5f};
  Vec3 localPosition{0, 0, 0};
};

Vec2 lerp2(Vec2 a, Vec2 b, Vec2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }

Resolved resolve(const RectTransform& rt) {
  Resolved r;
  if (Canvas* own = rt.parts().canvas; own && own->isRootCanvas()) {
    r.size = own->canvasSize();
    return r;  // canvas space is centred on the root canvas
  }
  Resolved parent;
  if (const RectTransform* p = rt.parentRect()) parent = resolve(*p);
  r.pivot = rt.pivot();
  r.size = (rt.anchorMax() - rt.anchorMin()) * parent.size + rt.sizeDelta();
  Vec2 parentMin = -parent.pivot * parent.size;
  Vec2 ref = parentMin + parent.size * lerp2(rt.anchorMin(), rt.anchorMax(), rt.pivot());
  Vec3 ap = rt.anchoredPosition3D();
  r.localPosition = {ref.x + ap.x, ref.y + ap.y, ap.z};
  r.toCanvas = parent.toCanvas * uiLocalMatrix(r.localPosition, rt.transform());
  return r;
}

// Where the anchored position (0, 0) puts the pivot in the parent's space.
Vec2 anchorReference(const RectTransform& rt) {
  Resolved parent;
  if (const RectTransform* p = rt.parentRect()) parent = resolve(*p);
  Vec2 parentMin = -parent.pivot * parent.size;
  return parentMin + parent.size * lerp2(rt.anchorMin(), rt.anchorMax(), rt.pivot());
}

}  // namespace

Mat4 uiLocalMatrix(const Vec3& localPosition, const Transform& t) {
  Mat4 m = glm::translate(Mat4(1.0f), localPosition);
  m = m * glm::mat4_cast(t.localRotation());
  return glm::scale(m, t.localScale());
}

namespace {

// What a component is to the UI. Whether a cast to a base class succeeds depends on the
// object's own type alone, so it is worked out by dynamic_cast once per type and looked up by
// the type after that (a walk of every object's components otherwise spends most of its time
// in failed casts).
enum class PartKind : uint8_t { None, Graphic, Group, Canvas, Shadow, Outline };
struct TypeKind {
  const std::type_info* type = nullptr;
  PartKind part = PartKind::None;  // the first of the casts below that succeeds
  bool rect = false;               // a RectTransform
};

TypeKind kindFor(const std::type_info& type, const Component* c) {
  TypeKind k;
  k.type = &type;
  if (dynamic_cast<const Graphic*>(c)) k.part = PartKind::Graphic;
  else if (dynamic_cast<const CanvasGroup*>(c)) k.part = PartKind::Group;
  else if (dynamic_cast<const Canvas*>(c)) k.part = PartKind::Canvas;
  else if (dynamic_cast<const Shadow*>(c)) k.part = PartKind::Shadow;
  else if (dynamic_cast<const Outline*>(c)) k.part = PartKind::Outline;
  k.rect = dynamic_cast<const RectTransform*>(c) != nullptr;
  return k;
}

TypeKind kindOf(const Component* c) {
  constexpr size_t kSlots = 512;  // far more component types than the game has
  static thread_local TypeKind table[kSlots];
  const std::type_info& type = typeid(*c);
  // By the type's address: a type seen under two addresses just takes two slots.
  const size_t start = (reinterpret_cast<uintptr_t>(&type) >> 4) % kSlots;
  for (size_t k = 0; k < kSlots; ++k) {
    TypeKind& slot = table[(start + k) % kSlots];
    if (slot.type == &type) return slot;
    if (!slot.type) return slot = kindFor(type, c);
  }
  return kindFor(type, c);
}

void collectParts(const GameObject& obj, UiParts& p) {
  p.canvas = nullptr;
  p.graphics.clear();
  p.groups.clear();
  p.shadows.clear();
  p.outlines.clear();
  for (auto& c : obj.components()) {
    Component* comp = c.get();
    switch (kindOf(comp).part) {
      case PartKind::Graphic: p.graphics.push_back(static_cast<Graphic*>(comp)); break;
      case PartKind::Group: p.groups.push_back(static_cast<CanvasGroup*>(comp)); break;
      case PartKind::Canvas: p.canvas = p.canvas ? p.canvas : static_cast<Canvas*>(comp); break;
      case PartKind::Shadow: p.shadows.push_back(static_cast<Shadow*>(comp)); break;
      case PartKind::Outline: p.outlines.push_back(static_cast<Outline*>(comp)); break;
      case PartKind::None: break;
    }
  }
}

}  // namespace

RectTransform* rectOf(const GameObject& obj) {
  const auto& comps = obj.components();
  if (!comps.empty() && typeid(*comps.front()) == typeid(RectTransform))
    return static_cast<RectTransform*>(comps.front().get());
  // As getComponent<RectTransform>() finds it.
  for (auto& c : comps)
    if (kindOf(c.get()).rect && !c->destroyPending()) return static_cast<RectTransform*>(c.get());
  return nullptr;
}

const UiParts& RectTransform::parts() const {
  // Same list: same count, and every component we saw is still there and still alive (a Ref to
  // a destroyed component reads null, so a new one at a reused address is not mistaken for it).
  const auto& comps = gameObject().components();
  bool same = partsOf_.size() == comps.size();
  for (size_t i = 0; same && i < comps.size(); ++i) same = partsOf_[i].get() == comps[i].get();
  if (!same) {
    collectParts(gameObject(), parts_);
    parts_.rect = const_cast<RectTransform*>(this);
    partsOf_.clear();
    for (auto& c : comps) partsOf_.emplace_back(c.get());
  }
  return parts_;
}

const UiParts& uiParts(const GameObject& obj) {
  if (RectTransform* rt = rectOf(obj)) return rt->parts();
  static UiParts scratch;  // objects without a rect: looked up every time
  collectParts(obj, scratch);
  scratch.rect = nullptr;
  return scratch;
}

RectTransform* RectTransform::parentRect() const {
  GameObject* p = gameObject().parent();
  if (!p) return nullptr;
  if (p == parentObj_ && parentRect_) return parentRect_.get();
  parentObj_ = p;
  parentRect_ = rectOf(*p);
  return parentRect_.get();
}

Canvas* RectTransform::canvas() const { return gameObject().getComponentInParent<Canvas>(); }

Canvas* RectTransform::rootCanvas() const {
  Canvas* c = canvas();
  return c ? c->rootCanvas() : nullptr;
}

bool RectTransform::drivenByCanvas() const {
  Canvas* c = parts().canvas;
  return c && c->isRootCanvas();
}

void RectTransform::setAnchorMin(Vec2 v) {
  anchorMin_ = v;
  layoutChanged();
}
void RectTransform::setAnchorMax(Vec2 v) {
  anchorMax_ = v;
  layoutChanged();
}
void RectTransform::setAnchors(Vec2 min, Vec2 max) {
  anchorMin_ = min;
  anchorMax_ = max;
  layoutChanged();
}
void RectTransform::setPivot(Vec2 v) {
  pivot_ = v;
  layoutChanged();
}
void RectTransform::setSizeDelta(Vec2 v) {
  sizeDelta_ = v;
  layoutChanged();
}
void RectTransform::setAnchoredPosition3D(Vec3 v) {
  anchoredPosition_ = v;
  syncSelf();
}

Vec3 RectTransform::eulerAngles() const { return transform().eulerAngles(); }
void RectTransform::setEulerAngles(Vec3 e) { transform().setEulerAngles(e); }
Vec3 RectTransform::localEulerAngles() const { return transform().localEulerAngles(); }
void RectTransform::setLocalEulerAngles(Vec3 e) { transform().setLocalEulerAngles(e); }
Vec3 RectTransform::localScale() const { return transform().localScale(); }
void RectTransform::setLocalScale(Vec3 s) { transform().setLocalScale(s); }

Vec2 RectTransform::size() const { return resolve(*this).size; }

UiRect RectTransform::rect() const {
  Resolved r = resolve(*this);
  return {-r.pivot * r.size, r.size};
}

Vec3 RectTransform::localPosition() const {
  if (drivenByCanvas()) return transform().localPosition();
  return resolve(*this).localPosition;
}

void RectTransform::setLocalPosition(Vec3 p) {
  if (drivenByCanvas()) return;
  Vec2 ref = anchorReference(*this);
  setAnchoredPosition3D({p.x - ref.x, p.y - ref.y, p.z});
}

Vec3 RectTransform::position() const { return transform().position(); }

void RectTransform::setPosition(Vec3 world) {
  Transform* parent = transform().parent();
  setLocalPosition(parent ? parent->inverseTransformPoint(world) : world);
}

Mat4 RectTransform::localToCanvas() const { return resolve(*this).toCanvas; }

Mat4 RectTransform::localToScreen() const {
  Canvas* root = rootCanvas();
  Mat4 toCanvas = localToCanvas();
  if (!root) return toCanvas;
  // A nested element's matrix starts at the root canvas; elements between are in the chain.
  return root->canvasToScreen() * toCanvas;
}

namespace {
std::array<Vec2, 4> cornersThrough(const Mat4& m, const UiRect& r) {
  auto at = [&](float x, float y) {
    Vec4 p = m * Vec4(x, y, 0, 1);
    return Vec2(p.x, p.y);
  };
  return {at(r.min.x, r.min.y), at(r.min.x, r.max().y), at(r.max().x, r.max().y), at(r.max().x, r.min.y)};
}
UiRect boundsOf(const std::array<Vec2, 4>& c) {
  Vec2 lo = c[0], hi = c[0];
  for (const Vec2& p : c) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo, hi - lo};
}
}  // namespace

std::array<Vec2, 4> RectTransform::canvasCorners() const { return cornersThrough(localToCanvas(), rect()); }
UiRect RectTransform::canvasBounds() const { return boundsOf(canvasCorners()); }
std::array<Vec2, 4> RectTransform::screenCorners() const { return cornersThrough(localToScreen(), rect()); }
UiRect RectTransform::screenBounds() const { return boundsOf(screenCorners()); }

namespace {
// The element plane seen straight on (orthographic screen space): solve the 2 x 2 system that
// maps element x, y to screen x, y. False when the element is seen edge-on or scaled to nothing.
bool solveScreenToLocal(const Mat4& m, Vec2 screen, Vec2& out) {
  float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
  float det = a * d - b * c;
  if (std::fabs(det) < 1e-12f) return false;
  float sx = screen.x - m[3][0], sy = screen.y - m[3][1];
  out = {(d * sx - b * sy) / det, (a * sy - c * sx) / det};
  return true;
}
}  // namespace

Vec2 RectTransform::screenToLocal(Vec2 screen) const {
  Vec2 out{0, 0};
  solveScreenToLocal(localToScreen(), screen, out);
  return out;
}

bool RectTransform::containsScreenPoint(Vec2 screen) const {
  Vec2 local;
  if (!solveScreenToLocal(localToScreen(), screen, local)) return false;
  return rect().contains(local);
}

void RectTransform::syncSelf() {
  if (drivenByCanvas()) return;
  transform().setLocalPosition(localPosition());
}

void RectTransform::layoutChanged() { syncTransform(); }

void RectTransform::syncTransform() {
  syncSelf();
  for (GameObject* child : gameObject().children())
    if (auto* rt = rectOf(*child)) rt->syncTransform();
}

}  // namespace engine
