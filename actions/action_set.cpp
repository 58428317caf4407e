/*
 * Runs one action from the engine's update hooks and reacts when it completes. The factories put a
 * runner on a new scene object and install a completion hook in the action before starting it. The
 * three update hooks then go through step, which passes time to a running action. Completion
 * returns through the hook to AllAnimationsComplete, which calls the delegate or, without one,
 * destroys the object.
 */
#include "actions/action_set.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace QMFramework::CAction {

engine::Ref<CActionSet> CActionSet::createRunner() {
  if (!engine::hasWorld()) {
    engine::log::error("Action Set not created: no world is running");
    return {};
  }
  engine::GameObject* object = engine::world().createObject("Action Set");
  return object->addComponent<CActionSet>();
}

engine::Ref<CActionSet> CActionSet::CreateWithMainAction(CActionPtr tAction, CActionSetDelegate pDelegate,
                                                         eActionUpdateMode pUpdateMode) {
  engine::Ref<CActionSet> set = createRunner();
  if (set) set->SetAction(std::move(tAction), std::move(pDelegate), pUpdateMode);
  return set;
}

engine::Ref<CActionSet> CActionSet::CreateAndRunWithMainAction(CActionPtr tAction, CActionSetDelegate pDelegate,
                                                               eActionUpdateMode pUpdateMode) {
  engine::Ref<CActionSet> set = createRunner();
  if (set) set->RunAction(std::move(tAction), std::move(pDelegate), pUpdateMode);
  return set;
}

void CActionSet::SetAction(CActionPtr tAction, CActionSetDelegate pDelegate, eActionUpdateMode pUpdateMode) {
  mDelegate = std::move(pDelegate);
  mMainAction = std::move(tAction);
  if (mMainAction) {
    engine::Ref<CActionSet> self(this);
    // The hook holds a Ref and tests it, so a completion that comes once the Ref yields null is
    // ignored.
    mMainAction->InternalCallBack([self](CAction& a) {
      if (CActionSet* set = self.get()) set->AllAnimationsComplete(a);
    });
  }
  meUpdateMode = pUpdateMode;
}

void CActionSet::RunAction(CActionPtr tAction, CActionSetDelegate pDelegate, eActionUpdateMode pUpdateMode) {
  // Hook and delegate must be in place first: a zero-duration action completes inside runAction.
  SetAction(std::move(tAction), std::move(pDelegate), pUpdateMode);
  if (mMainAction) mMainAction->runAction();
}

void CActionSet::Play() {
  if (mMainAction) mMainAction->runAction();
}

void CActionSet::Resume() {
  if (mMainAction) mMainAction->resumeAction();
}

void CActionSet::Pause() {
  if (mMainAction) mMainAction->pauseAction();
}

void CActionSet::Skip() {
  if (mMainAction) mMainAction->skipAction();
}

void CActionSet::setTimeModifier(float pTimeModifier) {
  if (mMainAction) mMainAction->setTimeModifier(pTimeModifier);
}

void CActionSet::Stop() {
  mDelegate = nullptr;
  // Makes AllAnimationsComplete ignore a completion that arrives before the object is gone.
  mbStopped = true;
  world().destroy(&gameObject());
}

void CActionSet::AllAnimationsComplete(CAction& /*pAction*/) {
  if (mbStopped) return;
  // Without a delegate one completion ends the runner. With one it stays, so Play can run the
  // action again.
  if (!mDelegate) {
    world().destroy(&gameObject());
    return;
  }
  // The delegate may stop this runner (which forgets the delegate) while it runs: hold it here
  // and put it back afterwards unless the runner was stopped or given another.
  CActionSetDelegate running = std::move(mDelegate);
  // A moved-from std::function is in an unspecified state; clearing it makes the test below
  // reliable.
  mDelegate = nullptr;
  running();
  if (!mbStopped && !mDelegate) mDelegate = std::move(running);
}

// A mode matches one of the three engine hooks: with Update_FPSIndependant, calls from fixedUpdate
// and lateUpdate return at once and update passes 0.02, however long the frame took.
void CActionSet::step(eActionUpdateMode pDependant, eActionUpdateMode pIndependant) {
  if (meUpdateMode != pDependant && meUpdateMode != pIndependant) return;
  if (!mMainAction || mMainAction->State() != ActionState::ActionRun) return;
  const float dt = meUpdateMode == pIndependant ? kFixedStep : world().time().deltaTime();
  mMainAction->Update(dt);
}

void CActionSet::fixedUpdate() {
  step(eActionUpdateMode::FixedUpdate_FPSDependant, eActionUpdateMode::FixedUpdate_FPSIndependant);
}

void CActionSet::update() { step(eActionUpdateMode::Update_FPSDependant, eActionUpdateMode::Update_FPSIndependant); }

void CActionSet::lateUpdate() {
  step(eActionUpdateMode::LateUpdate_FPSDependant, eActionUpdateMode::LateUpdate_FPSIndependant);
}

void CActionSet::onDestroy() {
  mDelegate = nullptr;
  mMainAction.reset();
}

}  // namespace QMFramework::CAction
