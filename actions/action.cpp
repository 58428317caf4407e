#include "actions/action.h"

#include "actions/ease.h"

namespace QMFramework::CAction {

void CAction::InternalCallBack(internalCallBack pCallBack) {
  internalAnimationCallBack = std::move(pCallBack);
  mOwner.reset();
  ++miHookSerial;
}

void CAction::adopt(CAction& pChild) {
  pChild.internalAnimationCallBack = nullptr;
  pChild.mOwner = weak_from_this();
  ++pChild.miHookSerial;
}

void CAction::Update(float dt) {
  if (meState != ActionState::ActionRun) return;
  // Two statements (and no contraction, see CMakeLists): the sum must round exactly like a
  // plain single-precision add, or frame counts change (fifty 0.02 s steps stay below 1).
  const float step = mfRate * dt;
  mfCompletion += step;
  PerformAction();
}

void CAction::runAction() {
  if (_Duration <= 0) {
    skipAction();
    return;
  }
  meState = ActionState::ActionRun;
  mfRate = 1.0f / _Duration;
}

bool CAction::startOrSkip() {
  if (_Duration <= 0) {
    skipAction();
    return false;
  }
  mfCompletion = 0;
  mfRate = 1.0f / _Duration;
  meState = ActionState::ActionRun;
  return true;
}

void CAction::pauseAction() {
  if (meState == ActionState::ActionRun) meState = ActionState::ActionPause;
}

void CAction::resumeAction() {
  if (meState == ActionState::ActionPause) meState = ActionState::ActionRun;
}

void CAction::skipAction() {
  setCompletion(1);
  OnActionComplete();
}

void CAction::setCompletion(float /*pfCompletion*/) {}

void CAction::setTimeModifier(float pfModifier) { mfTimeModifier = pfModifier; }

CActionPtr CAction::reverseAction() { return CActionPtr(new CAction()); }

bool CAction::setEase(CEaseActionPtr pEase) {
  mEase = pEase;
  return true;
}

void CAction::PerformAction() {
  const float c = mfCompletion;
  if (c >= 0 && c < 1) {
    float v = c;
    if (auto e = mEase.lock()) v = e->Evaluate(c);
    setCompletion(v);
  } else if (c >= 1) {
    mfCompletion = 1;
    float v = 1;
    if (auto e = mEase.lock()) v = e->Evaluate(1);
    setCompletion(v);
    OnActionComplete();
  }
  // Negative or NaN: nothing to apply.
}

void CAction::OnActionComplete() {
  meState = ActionState::ActionNotRunning;
  // Whoever reacts may drop its last reference to this action; stay alive until we return.
  const CActionPtr keep = weak_from_this().lock();
  if (auto owner = mOwner.lock()) {
    owner->OnInternalCallBack(*this);
    return;
  }
  if (!internalAnimationCallBack) return;
  // The hook may install a new hook while it runs; keep the running one alive meanwhile and
  // put it back afterwards unless it was replaced (the hook stays set for later completions).
  internalCallBack running = std::move(internalAnimationCallBack);
  internalAnimationCallBack = nullptr;
  const uint32_t serial = miHookSerial;
  running(*this);
  if (miHookSerial == serial) internalAnimationCallBack = std::move(running);
}

void CAction::OnInternalCallBack(CAction& /*pAction*/) { OnActionComplete(); }

}  // namespace QMFramework::CAction
