/*
 * Moves an element from its present look to a stored one and reports when the run is over.
 * AnimateToState stops the previous runner, copies the wanted state and builds a sequence: a wait,
 * then the eased property changes. The runner's completion comes back through
 * OnAnimationsComplete. Each request takes a serial number, and a completion carrying an older one
 * is dropped, which lets a callback start the next animation. The editor operations work on the
 * same list of states directly, without actions.
 */
#include "gui/gui_animator.h"

#include "gui/gui_item.h"

#include "actions/composite.h"
#include "actions/ease.h"
#include "actions/item_color.h"
#include "actions/rect_actions.h"
#include "actions/timing.h"

#include "engine/core/object.h"

using namespace QMFramework::CAction;

namespace {

// No square root is taken, so the threshold of 0.001 means a distance of about 0.032: a shift of
// 0.03 gives 0.0009 and is ignored, while 0.04 gives 0.0016 and animates.
float squaredDifference(engine::Vec2 a, engine::Vec2 b) {
  engine::Vec2 d = a - b;
  return d.x * d.x + d.y * d.y;
}
float squaredDifference(engine::Vec3 a, engine::Vec3 b) {
  engine::Vec3 d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z;
}
float squaredDifference(engine::Color a, engine::Color b) {
  engine::Color d = a - b;
  return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a;
}
// Angles read back in [0, 360): 270 and -90 are the same look and must not spin a full turn.
float squaredAngleDifference(engine::Vec3 a, engine::Vec3 b) {
  engine::Vec3 d{engine::deltaAngle(b.x, a.x), engine::deltaAngle(b.y, a.y), engine::deltaAngle(b.z, a.z)};
  return d.x * d.x + d.y * d.y + d.z * d.z;
}

}  // namespace

void GUIAnimator::awake() { Cache(); }

// The load and record operations call this themselves and so do not depend on awake.
// AnimateToState does not: before awake it finds neither rect nor item and builds no changes.
void GUIAnimator::Cache() {
  mRectTransform = gameObject().getComponent<engine::RectTransform>();
  mItem = gameObject().getComponent<GUIItem>();
}

bool GUIAnimator::IsAnimating() const {
  CActionSet* set = mActionSet.get();
  return set && set->MainAction() && set->MainAction()->State() == ActionState::ActionRun;
}

GUIAnimationState* GUIAnimator::GetAnimationStateWithType(eAnimatedStateType pType) {
  GUIAnimationState* found = nullptr;
  // The loop runs to the end so that the last duplicate wins. The result points into the vector,
  // so adding or removing states can invalidate it.
  for (GUIAnimationState& s : _GUIAnimationState)
    if (s._AnimatedStateType == pType) found = &s;
  return found;
}

bool GUIAnimator::AnimateToState(eAnimatedStateType pType, Action pActionComplete, bool pbImmediate) {
  StopAllActions();
  mOnAnimationComplete = std::move(pActionComplete);
  // The serial rises before the lookup, so even a request for an unknown state makes completions
  // of earlier ones stale.
  const uint64_t request = ++miRequest;
  GUIAnimationState* state = GetAnimationStateWithType(pType);
  if (!state) return false;
  // The run works from a copy, because the entry behind the pointer can move or vanish when the
  // list of states is edited.
  mTargetAnimationState = *state;
  const GUIAnimationState& target = mTargetAnimationState;
  const float time = target._AnimationTime;

  // Properties already at their target add nothing, and a missing rect or item is skipped. The
  // sequence is built and run even when the list ends up empty.
  std::vector<CActionPtr> changes;
  if (engine::RectTransform* rt = mRectTransform.get()) {
    if (squaredDifference(rt->anchoredPosition3D(), target._Position) >= kDifferenceThreshold)
      changes.push_back(CRTMoveTo::MoveTo(rt, target._Position, time));
    if (squaredDifference(rt->sizeDelta(), target._Size) >= kDifferenceThreshold)
      changes.push_back(CRTChangeSizeTo::ChangeSizeTo(rt, target._Size, time));
    if (squaredDifference(rt->anchorMin(), target._AnchorMin) >= kDifferenceThreshold ||
        squaredDifference(rt->anchorMax(), target._AnchorMax) >= kDifferenceThreshold)
      changes.push_back(CRTAnchorTo::ChangeAnchorTo(rt, target._AnchorMin, target._AnchorMax, time));
    if (squaredDifference(rt->pivot(), target._Pivot) >= kDifferenceThreshold)
      changes.push_back(CRTPivotTo::ChangePivotTo(rt, target._Pivot, time));
    if (squaredAngleDifference(rt->eulerAngles(), target._Rotation) >= kDifferenceThreshold)
      changes.push_back(CRTRotateTo::Rotate(rt, target._Rotation, time));
    if (squaredDifference(rt->localScale(), target._Scale) >= kDifferenceThreshold)
      changes.push_back(CRTScaleTo::ScaleTo(rt, target._Scale, time));
  }
  if (GUIItem* item = mItem.get())
    if (squaredDifference(item->GetColor(), target._Color) >= kDifferenceThreshold)
      changes.push_back(CUIChageColorTo::ChangeColorTo(item, target._Color, time));

  // The immediate flag shortens only the wait: with a _Delay of 2 the changes begin after 0.01 s
  // instead of 2 s, and still take _AnimationTime.
  const float wait = pbImmediate ? 0.01f : target._Delay;
  CActionPtr tree = CSequence::SequenceWithActions(
      {CDelayTime::Delay(wait), CEaseWRTCurve::EaseWith(CSpawnAction::SpawnWithActions(std::move(changes)), target._Curve)});

  engine::Ref<GUIAnimator> self(this);
  engine::Ref<CActionSet> runner = CActionSet::CreateAndRunWithMainAction(
      tree,
      [self, request] {
        if (GUIAnimator* me = self.get()) me->OnAnimationsComplete(request);
      },
      eActionUpdateMode::Update_FPSIndependant);
  // The run can complete inside the call above, and its callback can request another animation. If
  // request 5 does so, mActionSet already holds the runner of request 6 here, and storing the
  // older one would lose it.
  if (miRequest == request) {
    // Kept even when it completed synchronously above: it stays idle until the next request.
    mActionSet = runner;
  } else if (CActionSet* done = runner.get()) {
    done->Stop();  // the completion callback already asked for something newer
  }
  return true;
}

void GUIAnimator::OnAnimationsComplete(uint64_t pRequest) {
  if (pRequest != miRequest) return;
  // The callback is taken out and the member cleared before the call, because the callback may
  // store a new one through AnimateToState; clearing afterwards would wipe that.
  Action done = std::move(mOnAnimationComplete);
  mOnAnimationComplete = nullptr;
  if (done) done();
  // The callback may have started a new animation on this element; that one keeps running.
  if (pRequest == miRequest) StopAllActions();
}

// The stored callback and the serial stay as they are; AnimateToState replaces both right after
// calling this.
void GUIAnimator::StopAllActions() {
  if (CActionSet* set = mActionSet.get()) set->Stop();
  mActionSet.reset();
}

void GUIAnimator::LoadAnimationStateWithType(eAnimatedStateType pType) {
  // Remembered before the lookup, so the selection changes even when there is no such state.
  _EditorCurrentAnimationState = pType;
  Cache();
  GUIAnimationState* s = GetAnimationStateWithType(pType);
  if (!s) return;
  _EditorStateExisting = true;
  if (engine::RectTransform* rt = mRectTransform.get()) {
    rt->setAnchoredPosition3D(s->_Position);
    rt->setAnchorMin(s->_AnchorMin);
    rt->setAnchorMax(s->_AnchorMax);
    rt->setPivot(s->_Pivot);
    rt->setSizeDelta(s->_Size);
    rt->setEulerAngles(s->_Rotation);
    rt->setLocalScale(s->_Scale);
  }
  if (GUIItem* item = mItem.get()) item->SetColor(s->_Color);
}

void GUIAnimator::SetAnimationStateWithType(eAnimatedStateType pType) {
  Cache();
  _EditorStateExisting = true;
  GUIAnimationState* s = GetAnimationStateWithType(pType);
  if (!s) {
    GUIAnimationState fresh;
    fresh._AnimatedStateType = pType;
    AddAnimationState(fresh);
    // The pointer must refer to the stored element, since fresh is only a local that was copied
    // in. The new state keeps the default linear curve, 1 s duration and zero delay.
    s = &_GUIAnimationState.back();
  }
  // Only the look is overwritten: an existing state keeps its curve, time and delay, and without a
  // rect its rect values stay too.
  if (engine::RectTransform* rt = mRectTransform.get()) {
    s->_Position = rt->anchoredPosition3D();
    s->_AnchorMin = rt->anchorMin();
    s->_AnchorMax = rt->anchorMax();
    s->_Pivot = rt->pivot();
    s->_Size = rt->sizeDelta();
    s->_Rotation = rt->eulerAngles();
    s->_Scale = rt->localScale();
  }
  if (GUIItem* item = mItem.get()) s->_Color = item->GetColor();
}

void GUIAnimator::AddAnimationState(GUIAnimationState tData) { _GUIAnimationState.push_back(std::move(tData)); }

void GUIAnimator::RemoveAnimationState(eAnimatedStateType pType) {
  if (!GetAnimationStateWithType(pType)) return;
  _EditorStateExisting = false;
  // Removes every duplicate of the type, not just the last one that the lookup returns, so no
  // older entry takes its place.
  std::erase_if(_GUIAnimationState, [pType](const GUIAnimationState& s) { return s._AnimatedStateType == pType; });
}

void GUIAnimator::ClearAllAnimationState() {
  _EditorStateExisting = false;
  _GUIAnimationState.clear();
}
