/*
 * Drives child actions and turns their completions into one completion of the whole. The factories
 * adopt the children, so a child that completes calls OnInternalCallBack, which starts the next
 * child, counts the finished ones or begins another iteration. That call can come from inside a
 * child's runAction, Update or skipAction, and the owner may restart the composite during it.
 * State is therefore set before children are started, and serials, flags and saved indices detect
 * what changed during a call.
 */
#include "actions/composite.h"

#include <algorithm>

namespace QMFramework::CAction {
namespace {

// The code below dereferences list entries without a test, and the child count is taken from the
// filtered list.
std::vector<CActionPtr> withoutNulls(std::vector<CActionPtr> actions) {
  std::erase(actions, nullptr);
  return actions;
}

// Children A, B become reverse of B, reverse of A. These are the actions returned by
// reverseAction; the originals stay in their composite.
std::vector<CActionPtr> reversesLastFirst(const std::vector<CActionPtr>& actions) {
  std::vector<CActionPtr> out;
  out.reserve(actions.size());
  for (auto it = actions.rbegin(); it != actions.rend(); ++it) out.push_back((*it)->reverseAction());
  return out;
}

}  // namespace

// ---- CSequence ---------------------------------------------------------------------------

std::shared_ptr<CSequence> CSequence::SequenceWithActions(std::initializer_list<CActionPtr> pActionList) {
  return SequenceWithActions(std::vector<CActionPtr>(pActionList));
}

std::shared_ptr<CSequence> CSequence::SequenceWithActions(std::vector<CActionPtr> actions) {
  // The shared_ptr must exist before actionWithActions runs: adopt uses weak_from_this, which is
  // empty until a shared_ptr owns the object.
  std::shared_ptr<CSequence> s(new CSequence());
  s->actionWithActions(std::move(actions));
  return s;
}

void CSequence::actionWithActions(std::vector<CActionPtr> actions) {
  marrActions = withoutNulls(std::move(actions));
  miActionCount = static_cast<int>(marrActions.size());
  // The sequence starts from the default duration of 1: never 0 for children that are not negative.
  for (auto& a : marrActions) {
    adopt(*a);
    // Children of 0.5 s and 2 s give 3.5. The sum does not pace the sequence, since the children
    // keep their own clocks, but an enclosing spawn, sequence or ease reads it.
    _Duration += a->_Duration;
  }
}

void CSequence::runAction() {
  if (miActionCount == 0 || _Duration == 0) {
    OnActionComplete();
    return;
  }
  miActionIndex = 0;
  mfCompletion = 0;
  // Set before the first child starts: if all children complete at once, OnActionComplete has
  // already run when runAction returns, and a later assignment would mark a finished sequence as
  // running.
  meState = ActionState::ActionRun;
  marrActions[0]->runAction();
}

// The current child gets the whole step. If it had 0.01 s left of a 0.02 s step, the next child
// starts within this call but the remaining 0.01 s is not passed on to it.
void CSequence::Update(float dt) {
  if (meState != ActionState::ActionRun) return;
  if (miActionIndex >= 0 && miActionIndex < miActionCount) marrActions[miActionIndex]->Update(dt);
}

void CSequence::pauseAction() {
  CAction::pauseAction();
  // CAction::pauseAction changes a running action only, so children that are waiting or finished
  // keep their state.
  for (auto& a : marrActions) a->pauseAction();
}

void CSequence::resumeAction() {
  CAction::resumeAction();
  for (auto& a : marrActions) a->resumeAction();
}

void CSequence::skipAction() {
  // Each skipped child completes, and our hook starts the next one from where the previous one
  // left the target; so skip whichever child is current until none is left.
  while (miActionIndex >= 0 && miActionIndex < miActionCount) {
    // Saved because skipping moves miActionIndex through OnInternalCallBack. With three children
    // and index 1, skipping child 1 starts child 2 at index 2; skipping that one gives 3 and
    // completes the sequence.
    const int index = miActionIndex;
    marrActions[index]->skipAction();
    if (miActionIndex == index) break;  // that child did not complete (a repeat ends one iteration only)
  }
}

// A next child that completes inside its runAction re-enters this method, so a row of instant
// children is worked through in nested calls.
void CSequence::OnInternalCallBack(CAction& /*pAction*/) {
  ++miActionIndex;
  if (miActionIndex < miActionCount)
    marrActions[miActionIndex]->runAction();
  else
    OnActionComplete();
}

bool CSequence::setEase(CEaseActionPtr pEase) {
  CAction::setEase(pEase);
  // The children share the ease, but a plain child applies it to its own completion from 0 to 1,
  // so the curve plays once per child and not once over the sequence. Null detaches it.
  for (auto& a : marrActions) a->setEase(pEase);
  return true;
}

CActionPtr CSequence::reverseAction() { return SequenceWithActions(reversesLastFirst(marrActions)); }

// ---- CSpawnAction ------------------------------------------------------------------------

std::shared_ptr<CSpawnAction> CSpawnAction::SpawnWithActions(std::initializer_list<CActionPtr> pActionList) {
  return SpawnWithActions(std::vector<CActionPtr>(pActionList));
}

std::shared_ptr<CSpawnAction> CSpawnAction::SpawnWithActions(std::vector<CActionPtr> actions) {
  std::shared_ptr<CSpawnAction> s(new CSpawnAction());
  s->actionWithActions(std::move(actions));
  return s;
}

void CSpawnAction::actionWithActions(std::vector<CActionPtr> actions) {
  marrActions = withoutNulls(std::move(actions));
  miActionCount = static_cast<int>(marrActions.size());
  _Duration = 0;
  // Side by side, the longest child decides: 0.5 s and 2 s give 2.
  for (auto& a : marrActions) _Duration = std::max(_Duration, a->_Duration);
  if (_Duration > 0) mfRate = 1.0f / _Duration;
  for (auto& a : marrActions) adopt(*a);
}

void CSpawnAction::runAction() {
  // Raised before the early return too, so a loop further up the call stack notices a restart even
  // if that run ends at once.
  ++miRunSerial;
  if (miActionCount == 0 || _Duration == 0) {
    OnActionComplete();
    return;
  }
  mfCompletion = 0;
  miActionIndex = 0;
  meState = ActionState::ActionRun;
  const uint32_t serial = miRunSerial;
  for (auto& a : marrActions) {
    a->runAction();
    if (miRunSerial != serial) return;  // completed and restarted by our owner meanwhile
  }
}

void CSpawnAction::Update(float dt) {
  if (meState != ActionState::ActionRun) return;
  const uint32_t serial = miRunSerial;
  for (auto& a : marrActions) {
    // A child that finished earlier is called as well; CAction::Update ignores the step unless the
    // action is running.
    a->Update(dt);
    // Restarted from a completion hook: the children already got their fresh start.
    if (miRunSerial != serial) return;
  }
}

void CSpawnAction::pauseAction() {
  CAction::pauseAction();
  for (auto& a : marrActions) a->pauseAction();
}

void CSpawnAction::resumeAction() {
  CAction::resumeAction();
  for (auto& a : marrActions) a->resumeAction();
}

void CSpawnAction::skipAction() {
  // While running, children that already completed in this run are not completed twice.
  const bool running = meState != ActionState::ActionNotRunning;
  const uint32_t serial = miRunSerial;
  for (auto& a : marrActions) {
    // With three children and one finished, the count is 1; skipping the other two brings it to 3
    // and completes the spawn. Completing the first again would upset that count.
    if (running && a->State() == ActionState::ActionNotRunning) continue;
    a->skipAction();
    if (miRunSerial != serial) return;
  }
}

void CSpawnAction::OnInternalCallBack(CAction& /*pAction*/) {
  ++miActionIndex;
  // The order of completions does not matter. The test is for equality, so a completion beyond the
  // count reports nothing.
  if (miActionIndex == miActionCount) OnActionComplete();
}

bool CSpawnAction::setEase(CEaseActionPtr pEase) {
  CAction::setEase(pEase);
  for (auto& a : marrActions) a->setEase(pEase);
  return true;
}

CActionPtr CSpawnAction::reverseAction() { return SpawnWithActions(reversesLastFirst(marrActions)); }

// ---- CRepeat -----------------------------------------------------------------------------

std::shared_ptr<CRepeat> CRepeat::Repeat(CActionPtr pAction, int pLoops) {
  std::shared_ptr<CRepeat> r(new CRepeat());
  r->actionWithAction(std::move(pAction), pLoops);
  return r;
}

void CRepeat::actionWithAction(CActionPtr pAction, int pLoops) {
  mInnerAction = std::move(pAction);
  if (mInnerAction) adopt(*mInnerAction);
  miRepeatCountRequired = pLoops;
}

void CRepeat::runAction() {
  meState = ActionState::ActionRun;
  // Reloaded from the requested count, so a restart gets the full number of iterations.
  miRepeatCount = miRepeatCountRequired;
  mbDeferred = false;
  if (miRepeatCount == 0 || !mInnerAction) {
    OnActionComplete();
    return;
  }
  runInner();
}

// Iterations whose child completes while being started are run in a loop rather than by
// recursion; an endless repeat of such a child runs one iteration per step instead of forever.
void CRepeat::runInner() {
  // Reached when the child completes inside the runAction call below. The flag makes that loop do
  // the next pass. For three loops of an instant child the count goes 3, 2, 1, 0 in one loop,
  // without nesting.
  if (mbRunningInner) {
    mbRerun = true;
    return;
  }
  mbRunningInner = true;
  do {
    mbRerun = false;
    mInnerAction->runAction();
    if (mbRerun && miRepeatCountRequired < 0) {
      mbRerun = false;
      mbDeferred = true;
    }
  } while (mbRerun);
  mbRunningInner = false;
}

void CRepeat::Update(float dt) {
  if (!mInnerAction) return;
  if (mbDeferred) {
    // While paused the deferred iteration stays pending, and the first step after resuming starts
    // it.
    if (meState == ActionState::ActionRun) {
      mbDeferred = false;
      runInner();
    }
    return;
  }
  if (mInnerAction->State() == ActionState::ActionRun) mInnerAction->Update(dt);
}

void CRepeat::pauseAction() {
  CAction::pauseAction();
  if (mInnerAction) mInnerAction->pauseAction();
}

void CRepeat::resumeAction() {
  CAction::resumeAction();
  if (mInnerAction) mInnerAction->resumeAction();
}

void CRepeat::skipAction() {
  if (!mInnerAction) {
    OnActionComplete();
    return;
  }
  // The completion caused by the skip starts the next iteration itself; a flag left set would
  // start another one on the next step.
  mbDeferred = false;
  mInnerAction->skipAction();
}

void CRepeat::OnInternalCallBack(CAction& /*pAction*/) {
  // A negative count is left alone and so stays different from 0, which makes the repeat endless.
  if (miRepeatCount > 0) --miRepeatCount;
  if (miRepeatCount != 0)
    runInner();
  else
    OnActionComplete();
}

}  // namespace QMFramework::CAction
