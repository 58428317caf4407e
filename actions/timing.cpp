/*
 * Builds and runs actions that touch no transform: a wait, immediate callbacks, and a number sent
 * to a callback as it changes. The immediate callbacks do their work inside runAction and complete
 * there, while the changing number is prepared in runAction and reported through setCompletion.
 * Callbacks are checked before use, because calling an empty std::function throws.
 */
#include "actions/timing.h"

namespace QMFramework::CAction {

std::shared_ptr<CDelayTime> CDelayTime::Delay(float pDuration) {
  std::shared_ptr<CDelayTime> d(new CDelayTime());
  d->_Duration = pDuration;
  return d;
}

CActionPtr CDelayTime::reverseAction() { return Delay(_Duration); }

// ---- CCallFunc ---------------------------------------------------------------------------

std::shared_ptr<CCallFunc> CCallFunc::CallBackWith(CallBack pCompletionCallBack) {
  std::shared_ptr<CCallFunc> c(new CCallFunc());
  c->actionWithCallBack(std::move(pCompletionCallBack));
  return c;
}

void CCallFunc::actionWithCallBack(CallBack pCompletionCallBack) {
  animationCompleteCallBack = std::move(pCompletionCallBack);
}

void CCallFunc::runAction() {
  // The callback comes first, so whatever OnActionComplete sets off already sees its effects.
  if (animationCompleteCallBack) animationCompleteCallBack();
  OnActionComplete();
}

void CCallFunc::skipAction() { runAction(); }

// ---- CCallFuncWithObj --------------------------------------------------------------------

void CCallFuncWithObj::actionWithCallBack(CallBack pCompletionCallBack, engine::GameObject* pObject) {
  _Duration = 0;
  mfCompletion = 0;
  animationCompleteCallBack = std::move(pCompletionCallBack);
  mObject = pObject;
}

void CCallFuncWithObj::runAction() {
  if (animationCompleteCallBack) animationCompleteCallBack(mObject.get());
  OnActionComplete();
}

void CCallFuncWithObj::skipAction() { runAction(); }

// ---- CCompletionFromTo -------------------------------------------------------------------

std::shared_ptr<CCompletionFromTo> CCompletionFromTo::Completion(float pDuration, float pfInitialValue,
                                                                 float pfFinalValue, CallBack pCompletionCallBack) {
  std::shared_ptr<CCompletionFromTo> c(new CCompletionFromTo());
  c->_Duration = pDuration;
  c->miInitialValue = pfInitialValue;
  c->miFinalValue = pfFinalValue;
  c->animationCompleteCallBack = std::move(pCompletionCallBack);
  c->mfCompletion = 0;
  return c;
}

void CCompletionFromTo::runAction() {
  miDiffValue = miFinalValue - miInitialValue;
  // Handled before the division below, since a zero duration has no rate. A duration of 4 gives a
  // rate of 0.25.
  if (_Duration <= 0) {
    skipAction();
    return;
  }
  mfCompletion = 0;
  mfRate = 1.0f / _Duration;
  meState = ActionState::ActionRun;
}

void CCompletionFromTo::setCompletion(float pfCompletion) {
  const float change = miDiffValue * pfCompletion;
  // At 1 the exact end is reported, free of rounding. From 10 to 20, a completion of 0.25 reports
  // 12.5.
  miCurValue = pfCompletion == 1 ? miFinalValue : miInitialValue + change;
  if (animationCompleteCallBack) animationCompleteCallBack(miCurValue);
}

CActionPtr CCompletionFromTo::reverseAction() {
  // The callback is copied, not moved, so this action can still report after its reverse has been
  // built.
  return Completion(_Duration, miFinalValue, miInitialValue, animationCompleteCallBack);
}

}  // namespace QMFramework::CAction
