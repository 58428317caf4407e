/*
 * Plays curves on screen elements in three ways. AnimationWithCurves runs one endless coroutine
 * for its chosen property, and each pass takes the next curve sample and writes it to the object.
 * AnimationWithCurves_UI has no coroutine: Animate captures the element's look and sets flags, and
 * update advances the time and applies the curves while those flags allow it. MoveAroundUI walks a
 * list of positions copied in start, so start has to run before Animate; its coroutine steps
 * towards the current target and asks ChooseNextTarget for another on arrival.
 */
#include "gui/curve_animations.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

#include <glm/gtx/quaternion.hpp>

#include <cmath>

namespace {
float frameTime() { return engine::world().time().deltaTime(); }
}  // namespace

// ---- AnimationWithCurves --------------------------------------------------------------------

void AnimationWithCurves::start() {
  // Captured once, before the self start, so a later Animate replays from the original place and
  // not from where the last run stopped. Without the flag the bases stay zero and the curves give
  // absolute positions and scales.
  if (_ConsiderInialValues) {
    mInitialPosition = transform().position();
    mInitialRotation = transform().eulerAngles();
    mInitialScale = transform().localScale();
  }
  if (_SelfStart) Animate();
}

bool AnimationWithCurves::IsAnimating() const { return mRoutine != 0 && isRoutineRunning(mRoutine); }

void AnimationWithCurves::Animate() {
  mfValue = 0;
  // The old routine has to go first: two running at once would both advance mfValue and play the
  // curves at double speed.
  if (mRoutine) stopRoutine(mRoutine);
  switch (_ModifyProperty) {
    case eProperty::Position: mRoutine = startRoutine(StartAnimation_Position()); break;
    case eProperty::Rotation: mRoutine = startRoutine(StartAnimation_Rotation()); break;
    case eProperty::Scale: mRoutine = startRoutine(StartAnimation_Scale()); break;
  }
}

void AnimationWithCurves::StopAnimating() {
  if (mRoutine) stopRoutine(mRoutine);
  mRoutine = 0;
  mfValue = 0;
}

engine::Vec3 AnimationWithCurves::Sample() {
  // Time moves before the curves are read, so each call costs one frame and a routine may call
  // this just once per pass. With 0.02 s frames and a _TimeScale of 0.5 the samples fall at 0.01,
  // 0.02, 0.03.
  mfValue += frameTime() * AnimationStateController::_TimeScale;
  mLastValues = {_Xcurve.evaluate(mfValue), _Ycurve.evaluate(mfValue), _Zcurve.evaluate(mfValue)};
  return mLastValues;
}

engine::Routine AnimationWithCurves::StartAnimation_Position() {
  while (true) {
    // The sample is an offset from the fixed base, not from the last position, so nothing
    // accumulates: base x 5 with a curve value of 2 gives 7 on every frame the curve stays at 2.
    engine::Vec3 p = mInitialPosition + Sample();
    // UI elements keep their layout in their rect; plain objects move their transform.
    if (auto* rt = gameObject().getComponent<engine::RectTransform>()) rt->setPosition(p);
    else transform().setPosition(p);
    co_await engine::waitFrame();
  }
}

engine::Routine AnimationWithCurves::StartAnimation_Rotation() {
  while (true) {
    transform().setEulerAngles(Sample());
    co_await engine::waitFrame();
  }
}

engine::Routine AnimationWithCurves::StartAnimation_Scale() {
  while (true) {
    transform().setLocalScale(mInitialScale + Sample());
    co_await engine::waitFrame();
  }
}

// ---- AnimationWithCurves_UI -----------------------------------------------------------------

void AnimationWithCurves_UI::Cache() {
  mRectTransform = gameObject().getComponent<engine::RectTransform>();
  mImage = gameObject().getComponent<engine::Image>();
}

void AnimationWithCurves_UI::start() {
  Cache();
  if (!_SelfStart) return;
  if (_IsIntialDelayRequired) {
    engine::Ref<AnimationWithCurves_UI> self(this);
    // The element may be gone when the delay ends, so the callback tests its reference first. It
    // does not look at _SelfStart again, which matters because update clears that flag on idle
    // frames during the wait.
    invoke(_DelayValue, [self] {
      if (self) self->Animate();
    });
  } else {
    Animate();
  }
}

void AnimationWithCurves_UI::Animate() {
  Cache();
  // The base is taken anew on each call, so a restart continues from the present look: if the last
  // run left x at 30, the curve offsets now add to 30. With the flag off, the members keep their
  // earlier values.
  if (_ConsiderInialValues) {
    if (engine::RectTransform* rt = mRectTransform.get()) mInitialAnchoredPosition = rt->anchoredPosition3D();
    mInitialRotation = transform().eulerAngles();
    mInitialScale = transform().localScale();
    if (engine::Image* img = mImage.get()) {
      mInitialColor = img->color;
      mInitialFill = img->fillAmount();
      mInitialAlpha = img->color.a;
    }
  }
  mfValue = 0;
  mbISAnimationStop = false;
  mbIsAnimating = true;
}

void AnimationWithCurves_UI::StopAnimating() {
  mbIsAnimating = false;
  mbISAnimationStop = true;
  mfValue = 0;
}

void AnimationWithCurves_UI::update() {
  if (!mbIsAnimating || mbISAnimationStop) {
    mfValue = 0;
    _SelfStart = false;
    return;
  }
  mfValue += frameTime() * AnimationStateController::_TimeScale;
  Apply();
}

void AnimationWithCurves_UI::Apply() {
  const float t = mfValue;
  engine::Vec3 v{_Xcurve.evaluate(t), _Ycurve.evaluate(t), _Zcurve.evaluate(t)};
  engine::Image* img = mImage.get();
  switch (_ModifyProperty) {
    case eProperty_UI::Position:
      if (engine::RectTransform* rt = mRectTransform.get()) rt->setAnchoredPosition3D(mInitialAnchoredPosition + v);
      break;
    case eProperty_UI::Rotation: transform().setEulerAngles(v); break;
    case eProperty_UI::Scale: transform().setLocalScale(mInitialScale + v); break;
    // The image properties need an image on the element; without one they change nothing.
    case eProperty_UI::FillAmount:
      if (img) img->setFillAmount(mInitialFill + v.x);
      break;
    case eProperty_UI::color:
      // Alpha comes from the captured value, so a colour curve cannot fade the image.
      mTargetColor = engine::Color(v.x, v.y, v.z, mInitialAlpha);
      if (img) img->color = mTargetColor;
      break;
    case eProperty_UI::Alpha:
      // Starts from the image's live colour, so a tint set by other code during the fade survives.
      if (img) img->color = img->color.withAlpha(v.x);
      break;
  }
}

// ---- MoveAroundUI ---------------------------------------------------------------------------

engine::Vec3 MoveAroundUI::LocalPosition() const {
  // The 1e-3 tolerance is wider than the arrival distance, about 1e-5 (the root of kArrived). With
  // 100 written, a reading of 100.0005 returns 100, while 100.5 counts as an outside move and is
  // returned.
  auto* rt = gameObject().getComponent<engine::RectTransform>();
  engine::Vec3 actual = rt ? rt->localPosition() : transform().localPosition();
  // Something else moved the element: follow it; otherwise trust what we wrote.
  return glm::length(actual - mPosition) > 1e-3f ? actual : mPosition;
}

void MoveAroundUI::SetLocalPosition(engine::Vec3 p) {
  // The record and the element must change together; LocalPosition compares the two.
  mPosition = p;
  if (auto* rt = gameObject().getComponent<engine::RectTransform>()) rt->setLocalPosition(p);
  else transform().setLocalPosition(p);
}

void MoveAroundUI::start() {
  mTargets.clear();
  for (const engine::ObjectRef& point : _TargetPoints) {
    engine::GameObject* o = point.get();
    // Empty references are dropped, so an index into mTargets can differ from the one in
    // _TargetPoints.
    if (!o) continue;
    auto* rt = o->getComponent<engine::RectTransform>();
    mTargets.push_back(rt ? rt->localPosition() : o->transform().localPosition());
  }
  if (_SelfStart) Animate();
}

bool MoveAroundUI::IsMoving() const { return mRoutine != 0 && isRoutineRunning(mRoutine); }

void MoveAroundUI::Animate() {
  if (mTargets.empty()) {
    engine::log::warningf("MoveAroundUI on {} has no target points", gameObject().name());
    return;
  }
  mICount = 0;
  mIDir = 1;
  // Standing on target 0 makes the routine's first pass count as an arrival, and that pass picks
  // the first real leg and sets its curve rate.
  SetLocalPosition(mTargets[0]);
  if (mRoutine) stopRoutine(mRoutine);
  mRoutine = startRoutine(StartAnimation_Movment());
}

void MoveAroundUI::StopAnimating() {
  if (mRoutine) stopRoutine(mRoutine);
  mRoutine = 0;
}

bool MoveAroundUI::ChooseNextTarget() {
  const int n = static_cast<int>(mTargets.size());
  mfValue = 0;
  mICount += mIDir;
  // Ping-pong takes precedence over _Loop. With three targets it visits 1, 2, 1, 0, 1, while
  // looping gives 1, 2, 0, 1. A single target keeps the index at 0 in both modes.
  if (_PingPong) {
    if (mICount >= n - 1) {
      mICount = n - 1;
      mIDir = -1;
    } else if (mICount <= 0) {
      mICount = 0;
      mIDir = 1;
    }
  } else if (_Loop) {
    if (mICount >= n) mICount = 0;
  } else if (mICount >= n) {
    mICount = n - 1;  // one way: the journey ends on the last target
    return false;
  }
  const engine::Vec3 target = mTargets[static_cast<size_t>(mICount)];
  if (_LookAtTarget) {
    engine::Vec3 dir = target - LocalPosition();
    // A zero direction cannot be normalized, so the element then keeps its rotation.
    if (glm::dot(dir, dir) > 0) transform().setRotation(glm::rotation(engine::axis::right, glm::normalize(dir)));
  }
  // The curve runs once per leg: its time advances by 1 / (distance to the target) per frame.
  float distance = glm::length(transform().position() - target);
  // A zero or non-finite distance gives a rate of 0, which holds the curve at time 0 for the leg
  // instead of dividing by zero.
  mfMultiplier = distance > 0 && std::isfinite(distance) ? 1.0f / distance : 0.0f;
  return true;
}

engine::Routine MoveAroundUI::StartAnimation_Movment() {
  while (true) {
    const engine::Vec3 target = mTargets[static_cast<size_t>(mICount)];
    const engine::Vec3 pos = LocalPosition();
    const engine::Vec3 d = target - pos;
    if (glm::dot(d, d) < kArrived) {
      if (!ChooseNextTarget()) {
        // Cleared before leaving so that no finished routine's id is kept for a later Animate or
        // StopAnimating to stop.
        mRoutine = 0;
        co_return;
      }
    } else {
      // A distance of 50 adds 0.02 per frame, so the curve time reaches 1 after 50 frames whatever
      // the frame rate.
      mfValue += mfMultiplier;
      mfSpeed = _SpeedCurve.evaluate(mfValue);
      SetLocalPosition(engine::moveTowards(pos, target, mfSpeed * frameTime()));
    }
    co_await engine::waitFrame();
  }
}
