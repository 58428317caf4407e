/*
 * Small independent UI behaviours: a bar that fills and then drains, list items that grow as the
 * scroll value nears them, a vertical scroller, an alpha fade, page toggles and a delayed
 * callback. The bar and the delayed callback reach the game through the single installed
 * GUIGameHooks, which may be null and is tested at each use. The behaviours that use invoke
 * capture a Ref to themselves and test it when the call arrives, since the component may be gone
 * by then.
 */
#include "gui/ui_behaviours.h"

#include "gui/gui_game_hooks.h"

#include "engine/core/world.h"
#include "engine/ui/toggle.h"

#include <limits>

namespace {
// Not owned: the installer must keep the object alive for as long as it is installed.
GUIGameHooks* gHooks = nullptr;
}

void GUIGameHooks::Install(GUIGameHooks* pHooks) { gHooks = pHooks; }
GUIGameHooks* GUIGameHooks::Installed() { return gHooks; }

// ---- FillProgressAmountTo -------------------------------------------------------------------

void FillProgressAmountTo::CFillProgressAmountTo(engine::Image* pImage, float pTargetValue, float pSpeed) {
  mProgressImage = pImage;
  mTargetValue = pTargetValue;
  mSpeed = pSpeed;
  // Starting from the fill currently shown keeps the bar from jumping.
  mCurrentValue = pImage ? pImage->fillAmount() : 0.0f;
}

void FillProgressAmountTo::update() {
  GUIGameHooks* hooks = GUIGameHooks::Installed();
  // Progress stands still while play is not running, and so does the clean-up below.
  if (!hooks || !hooks->IsPlayRunning()) return;
  engine::Image* img = mProgressImage.get();
  if (!img) {
    world().destroy(&gameObject());
    return;
  }
  // mSpeed is fill per second: at 0.5, going from 0 to 1 takes two seconds.
  mCurrentValue = engine::moveTowards(mCurrentValue, mTargetValue, mSpeed * world().time().deltaTime());
  img->setFillAmount(mCurrentValue);
  if (!engine::approximately(mCurrentValue, mTargetValue)) return;
  mCurrentValue = mTargetValue;
  img->setFillAmount(mTargetValue);
  // Reaching a nonzero target ends only the first phase. Arriving at 0 ends the whole run, so a
  // bar given 0 as its target skips the drain.
  if (mTargetValue != 0) {
    // Full: drain over the data store's time (at once when that time is not positive).
    float reduce = hooks->FillBarReduceTime();
    // A target of 0.8 with a reduce time of 2 gives 0.4 per second, so the bar is empty after two
    // seconds.
    mSpeed = reduce > 0 ? mTargetValue / reduce : std::numeric_limits<float>::infinity();
    mTargetValue = 0;
    return;
  }
  hooks->SetQuickBar(false);
  world().destroy(&gameObject());
}

// ---- CustomScrollItem -----------------------------------------------------------------------

void CustomScrollItem::start() {
  // A second run could take an already enlarged scale as mStartScale.
  if (mbActive) return;
  mbActive = true;
  // One item alone is its own whole list (no neighbours to share the scale with).
  const float b = 1.0f / static_cast<float>(_NumItems > 1 ? _NumItems - 1 : 1);
  // Items are spread evenly over scroll values 0 to 1. With five items b is 0.25, so index 2 has
  // its middle at 0.5 and its range from 0.375 to 0.625.
  const float middle = b * static_cast<float>(_ItemsIndex);
  mRange = {middle - b / 2, middle - b / 2 + b};
  mStartScale = transform().localScale();
  _Curve = engine::Curve({{-1, 1, 0, 0}, {mRange.x, 1, 0, 0}, {mRange.y, 1, 0, 0}, {middle, 1.5f, 0, 0}, {2, 1, 0, 0}});
}

// Multiplies the stored start scale, not the current one, so repeated calls do not add up.
void CustomScrollItem::OnScrollValue(float tValue) { transform().setLocalScale(mStartScale * _Curve.evaluate(tValue)); }

// ---- ScrollHorizontal -----------------------------------------------------------------------

void ScrollHorizontal::awake() {
  // Pixels of drag per local unit: on a screen 1000 wide this is 200, so a 100 pixel drag asks for
  // 0.5 units. The fallback to 1 avoids a division by zero.
  mOffset = static_cast<float>(world().input().screenWidth()) / 5.0f;
  if (mOffset <= 0) mOffset = 1;
}

engine::Vec3 ScrollHorizontal::Local() const {
  engine::GameObject* o = _ObjToScroll.get();
  return o ? o->transform().localPosition() : engine::Vec3(0);
}

void ScrollHorizontal::SetLocal(engine::Vec3 p) {
  if (engine::GameObject* o = _ObjToScroll.get()) o->transform().setLocalPosition(p);
}

void ScrollHorizontal::start() {
  // The start position supplies the fixed x and z; later moves change y alone.
  mStartPosition = mTargetPosition = Local();
  if (AutoMove) {
    engine::Ref<ScrollHorizontal> self(this);
    invoke(1.0, [self] {
      if (self) self->mb_AutoMove = true;
    });
  }
}

void ScrollHorizontal::OnTouchDown() {
  mLastTouch = world().input().pointerPosition();
  mbtouchDown = true;
  mb_AutoMove = false;
}

void ScrollHorizontal::MouseDownFunction() {
  if (mb_AutoMove && world().input().pointerDown()) mbtouchDown = mb_AutoMove = false;
}

void ScrollHorizontal::MouseUpFunction() {
  if (world().input().pointerUp()) {
    mbtouchDown = false;
    mb_AutoMove = true;
  }
}

void ScrollHorizontal::fixedUpdate() {
  if (!_ObjToScroll) return;
  const engine::Input& in = world().input();
  const float dt = world().time().deltaTime();
  if (mbtouchDown) {
    engine::Vec2 pointer = in.pointerPosition();
    // With mOffset 200, a pointer y that grows by 50 gives a drag of -0.25, which raises the
    // target y by 0.25. The target is clamped to the limits, and the object moves towards it at no
    // more than 2 units per second.
    float drag = (mLastTouch.y - pointer.y) / mOffset;
    engine::Vec3 local = Local();
    mTargetPosition = {mStartPosition.x, engine::clamp(local.y - drag, _MinCamY, _MaxCamY), mStartPosition.z};
    mLastTouch = pointer;
    SetLocal(engine::moveTowards(local, mTargetPosition, 2 * dt));
  }
  if (mb_AutoMove) {
    if (in.pointerDown()) {
      mbtouchDown = mb_AutoMove = false;
    } else if (Local().y < _MaxCamY) {
      engine::Vec3 top{mStartPosition.x, _MaxCamY, mStartPosition.z};
      SetLocal(engine::moveTowards(Local(), top, _fSpeed * dt));
      if (Local() == top) mb_AutoMove = false;
    }
  }
  // A release starts the automatic move whatever AutoMove says; that setting governs only the
  // delayed first start.
  if (in.pointerUp()) {
    mbtouchDown = false;
    mb_AutoMove = true;
  }
}

// ---- Fadeinfadeout --------------------------------------------------------------------------

void Fadeinfadeout::start() {
  if (_ElementType == ElementType::_UiText || _ElementType == ElementType::_GuiText)
    mText = gameObject().getComponent<engine::Text>();
  else if (_ElementType == ElementType::_GuiTexture)
    mImage = gameObject().getComponent<engine::Image>();
}

void Fadeinfadeout::Turn() {
  // Between the two limits the direction is kept, which makes the alpha swing back and forth.
  if (mfAlpha >= _MaxFade) miDirection = -1;
  else if (mfAlpha <= _MinFade) miDirection = 1;
}

void Fadeinfadeout::WriteAlpha(float a) {
  switch (_ElementType) {
    case ElementType::_GuiTexture:
      if (engine::Image* img = mImage.get()) img->color.a = a;
      break;
    case ElementType::_GuiText:
    case ElementType::_UiText:
      if (engine::Text* t = mText.get()) t->color.a = a;
      break;
    case ElementType::_TextMesh:
    case ElementType::SpriteTexture:
      if (engine::MeshRenderer* r = _ReFadeOutObject.get()) r->material().color.a = a;
      break;
  }
}

engine::Routine Fadeinfadeout::FadeAfterPhysicsStep() {
  co_await engine::waitPhysicsStep();
  // The alpha is held to 0 to 1 here, so in this mode _MaxFade must not exceed 1 and _MinFade must
  // not be below 0, or the direction would not turn.
  mfAlpha = engine::clamp01(mfAlpha + _FadeSpeed * static_cast<float>(miDirection) * world().time().deltaTime());
  WriteAlpha(mfAlpha);
}

void Fadeinfadeout::update() {
  if (_IsTimeDependent) {
    // Each update starts a routine that adds a single step and ends.
    startRoutine(FadeAfterPhysicsStep());
    Turn();
    return;
  }
  Turn();
  // Here _FadeSpeed is alpha per update, not per second: 0.01 takes about 100 updates from 0 to 1.
  mfAlpha += _FadeSpeed * static_cast<float>(miDirection);
  if (engine::MeshRenderer* r = _ReFadeOutObject.get()) r->material().color.a = mfAlpha;
}

// ---- PagingDelegate, CAfterDelay ------------------------------------------------------------

void PagingDelegate::SetPageIndex(int pPage) {
  // Every child counts, with or without a Toggle, so a plain child uses up a page number. An index
  // outside the range switches all the toggles off.
  int i = 0;
  for (engine::GameObject* child : gameObject().children()) {
    if (auto* t = child->getComponent<engine::Toggle>()) t->setIsOn(i == pPage);
    ++i;
  }
}

void CAfterDelay::StartNewDelay(engine::GameObject* obj, float delay) {
  mObject = obj;
  engine::Ref<CAfterDelay> self(this);
  // The hook is called before this component's own object is destroyed, so one object serves one
  // delay.
  invoke(delay, [self] {
    CAfterDelay* me = self.get();
    if (!me) return;
    if (GUIGameHooks* hooks = GUIGameHooks::Installed()) hooks->ReceivedCallBackToStopAnimation(me->mObject.get());
    me->world().destroy(&me->gameObject());
  });
}
