/*
 * Reshapes the progress of a wrapped action. startInner attaches the ease to the inner action,
 * takes its completion hook and runs it; steps are then forwarded, and the inner action calls
 * Evaluate with its linear completion before applying it. Evaluate passes its result through
 * chained, so nested eases combine. When the inner action completes, OnInternalCallBack detaches
 * the ease and completes it in turn.
 */
#include "actions/ease.h"

#include "actions/composite.h"

#include <cmath>

namespace QMFramework::CAction {
namespace {

constexpr float kTwoPi = 6.2831855f;

bool isComposite(const CAction& a) {
  return dynamic_cast<const CSequence*>(&a) != nullptr || dynamic_cast<const CSpawnAction*>(&a) != nullptr;
}

}  // namespace

// ---- CEaseAction -------------------------------------------------------------------------

void CEaseAction::setInnerAction(CActionPtr pInnerAction) {
  mInnerAction = std::move(pInnerAction);
  // Copied once, here: a later change of the inner duration does not reach the ease, whose rate
  // and zero-length test use this copy.
  if (mInnerAction) _Duration = mInnerAction->_Duration;
}

void CEaseAction::Update(float dt) {
  if (meState == ActionState::ActionRun && mInnerAction) mInnerAction->Update(dt);
}

void CEaseAction::setCompletion(float pfCompletion) {
  if (mInnerAction) mInnerAction->setCompletion(pfCompletion);
}

void CEaseAction::skipAction() {
  // A running sequence or spawn applies nothing through setCompletion: skipping it instead
  // brings every remaining child to its end, and its completion completes this ease.
  if (mInnerAction && mInnerAction->State() != ActionState::ActionNotRunning && isComposite(*mInnerAction)) {
    adopt(*mInnerAction);
    // Tells whether the inner action completed during the skip. If so, OnInternalCallBack has
    // already completed this ease, and going on would report it twice. A sequence halted at a
    // repeat may not complete; the ease then completes itself below.
    const uint32_t before = miCompletions;
    mInnerAction->skipAction();
    if (miCompletions != before) return;
  } else {
    // Goes straight to the inner action without Evaluate, so the curve has no say in the end
    // value.
    setCompletion(1);
  }
  OnActionComplete();
}

float CEaseAction::Evaluate(float /*pValue*/) { return 1; }

void CEaseAction::OnInternalCallBack(CAction& /*pAction*/) {
  // Must come before OnActionComplete: the owner may restart this ease from there, and detaching
  // afterwards would strip the ease that startInner had just attached.
  if (mInnerAction) mInnerAction->setEase(nullptr);
  ++miCompletions;
  OnActionComplete();
}

// The outer ease receives the reshaped value, not the linear one: if this ease turns 0.5 into
// 0.25, the outer one evaluates 0.25.
float CEaseAction::chained(float pValue) const {
  if (auto outer = ease()) return outer->Evaluate(pValue);
  return pValue;
}

// Needs a non-null inner action, which the callers check. Ease, hook and state are set before the
// run because an inner action of zero length completes inside runAction.
void CEaseAction::startInner() {
  mInnerAction->setEase(std::static_pointer_cast<CEaseAction>(weak_from_this().lock()));
  adopt(*mInnerAction);
  meState = ActionState::ActionRun;
  mInnerAction->runAction();
}

// ---- CEaseNone ---------------------------------------------------------------------------

std::shared_ptr<CEaseNone> CEaseNone::EaseWith(CActionPtr pAction) {
  std::shared_ptr<CEaseNone> e(new CEaseNone());
  e->setInnerAction(std::move(pAction));
  return e;
}

void CEaseNone::runAction() {
  if (!mInnerAction) return;
  mfCompletion = 0;
  startInner();
}

float CEaseNone::Evaluate(float pValue) { return chained(pValue); }

// ---- CEaseWRTCurve -----------------------------------------------------------------------

std::shared_ptr<CEaseWRTCurve> CEaseWRTCurve::EaseWith(CActionPtr pAction, engine::Curve pCurve) {
  std::shared_ptr<CEaseWRTCurve> e(new CEaseWRTCurve());
  e->setInnerAction(std::move(pAction));
  e->mCurve = std::move(pCurve);
  return e;
}

void CEaseWRTCurve::runAction() {
  if (!mInnerAction) return;
  mfCompletion = 0;
  startInner();
}

// The curve is also asked at completion 1, so a run that is not skipped ends on the curve's value
// there, which need not be 1.
float CEaseWRTCurve::Evaluate(float pValue) { return chained(mCurve.evaluate(pValue)); }

// ---- CEaseCubic --------------------------------------------------------------------------

std::shared_ptr<CEaseCubic> CEaseCubic::EaseWith(CActionPtr pAction, EaseType pEaseType) {
  std::shared_ptr<CEaseCubic> e(new CEaseCubic());
  e->setInnerAction(std::move(pAction));
  e->meEaseType = pEaseType;
  if (e->mInnerAction) e->adopt(*e->mInnerAction);
  return e;
}

void CEaseCubic::runAction() {
  // Comes before the division below, which a zero duration would break.
  if (_Duration <= 0) {
    skipAction();
    return;
  }
  if (!mInnerAction) return;
  mfRate = 1.0f / _Duration;
  mfCompletion = 0;
  // Equals the duration and serves as the EaseOut exponent. For 0.5 s the rate is 2 and this is
  // 0.5, so EaseOut turns 0.25 into 0.5 while EaseIn turns it into 0.0625.
  mfInverseRate = 1.0f / mfRate;
  startInner();
}

float CEaseCubic::Evaluate(float p) {
  if (_Duration <= 0) return 1;
  const float r = mfRate;
  float v = 0;
  switch (meEaseType) {
    case EaseType::EaseIn: v = std::pow(p, r); break;
    case EaseType::EaseOut: v = std::pow(p, mfInverseRate); break;
    // Two mirrored halves that meet at 0.5. With exponent 2, 0.25 gives 0.125 and 0.75 gives
    // 0.875.
    case EaseType::EaseInOut:
      if (p <= 0.5f)
        v = 0.5f * std::pow(2.0f * p, r);
      else
        v = 1.0f - 0.5f * std::pow(2.0f - 2.0f * p, r);
      break;
  }
  return chained(v);
}

// ---- CEaseExponential --------------------------------------------------------------------

std::shared_ptr<CEaseExponential> CEaseExponential::EaseWith(CActionPtr pAction, EaseType pEaseType) {
  std::shared_ptr<CEaseExponential> e(new CEaseExponential());
  e->setInnerAction(std::move(pAction));
  e->meEaseType = pEaseType;
  if (e->mInnerAction) e->adopt(*e->mInnerAction);
  return e;
}

void CEaseExponential::runAction() {
  if (_Duration <= 0) {
    skipAction();
    return;
  }
  if (!mInnerAction) return;
  mfRate = 1.0f / _Duration;
  mfCompletion = 0;
  startInner();
}

float CEaseExponential::Evaluate(float p) {
  if (_Duration <= 0) return 1;
  float v = 0;
  switch (meEaseType) {
    case EaseType::EaseIn: v = p == 0 ? 0.0f : std::exp2(10.0f * (p - 1.0f)) - 0.001f; break;
    // The power alone would end at 1 - 1/1024, so completion 1 is handled apart. Half the way is
    // covered at 0.1.
    case EaseType::EaseOut: v = p == 1 ? 1.0f : 1.0f - std::exp2(-10.0f * p); break;
    case EaseType::EaseInOut: {
      // Maps 0..1 to -1..1 so that both halves give 0.5 in the middle: 0.4 gives 0.125 and 0.6
      // gives 0.875.
      const float t = 2.0f * p - 1.0f;
      if (2.0f * p <= 1.0f)
        v = 0.5f * std::exp2(10.0f * t);
      else
        v = 0.5f * (2.0f - std::exp2(-10.0f * t));
      break;
    }
  }
  return chained(v);
}

// ---- CEaseElastic ------------------------------------------------------------------------

std::shared_ptr<CEaseElastic> CEaseElastic::EaseWith(CActionPtr pAction, EaseType pEaseType) {
  std::shared_ptr<CEaseElastic> e(new CEaseElastic());
  e->setInnerAction(std::move(pAction));
  e->meEaseType = pEaseType;
  if (e->mInnerAction) e->adopt(*e->mInnerAction);
  return e;
}

// The period must not be 0, because Evaluate divides by it.
std::shared_ptr<CEaseElastic> CEaseElastic::EaseWith(CActionPtr pAction, EaseType pEaseType, float pfPeriod) {
  auto e = EaseWith(std::move(pAction), pEaseType);
  e->mfPeriod = pfPeriod;
  return e;
}

void CEaseElastic::runAction() {
  if (_Duration <= 0) {
    skipAction();
    return;
  }
  if (!mInnerAction) return;
  mfRate = 1.0f / _Duration;
  mfCompletion = 0;
  startInner();
}

float CEaseElastic::Evaluate(float p) {
  if (_Duration <= 0) return 1;
  const float period = mfPeriod;
  // A quarter period shifts the sine to -1 where its argument is 0. That makes EaseOut start at 0,
  // EaseIn end at 1 and the halves of EaseInOut meet at 0.5.
  const float s = period / 4.0f;
  float v = 0;
  switch (meEaseType) {
    case EaseType::EaseIn:
      // The end points are returned as they are, since the decaying sine has not quite died out at
      // the far end.
      if (p == 0 || p == 1) {
        v = p;
      } else {
        const float t = p - 1.0f;
        v = -std::exp2(10.0f * t) * std::sin((t - s) * kTwoPi / period);
      }
      break;
    // Results may leave 0..1: with period 0.3, completion 0.15 gives about 1.35.
    case EaseType::EaseOut:
      if (p == 0 || p == 1)
        v = p;
      else
        v = std::exp2(-10.0f * p) * std::sin((p - s) * kTwoPi / period) + 1.0f;
      break;
    case EaseType::EaseInOut:
      if (p == 0 || p == 1) {
        v = p;
      } else {
        const float t = 2.0f * p - 1.0f;
        if (t < 0)
          v = -0.5f * std::exp2(10.0f * t) * std::sin((t - s) * kTwoPi / period);
        else
          v = 0.5f * std::exp2(-10.0f * t) * std::sin((t - s) * kTwoPi / period) + 1.0f;
      }
      break;
  }
  return chained(v);
}

}  // namespace QMFramework::CAction
