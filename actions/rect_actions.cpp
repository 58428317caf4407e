/*
 * Drives six properties of a rect transform with one shared scheme. A factory stores the target,
 * end value and duration without touching the element; runAction() then captures the current value
 * and the difference to the end before startOrSkip(). setCompletion() writes start plus p times
 * the difference, replacing whatever the property held. Skipping captures first if no run has done
 * so, writes the end value and reports completion. The classes differ in the property they read
 * and write and in its vector type.
 */
#include "actions/rect_actions.h"

namespace QMFramework::CAction {

// ---- CRTMoveTo ----------------------------------------------------------------------

std::shared_ptr<CRTMoveTo> CRTMoveTo::MoveTo(engine::RectTransform* pTargetObject, engine::Vec3 pEndPos,
                                             float pDuration) {
  std::shared_ptr<CRTMoveTo> a(new CRTMoveTo());
  a->actionWith(pTargetObject, pEndPos, pDuration);
  return a;
}

void CRTMoveTo::actionWith(engine::RectTransform* pTargetObject, engine::Vec3 pEndPos, float pDuration) {
  // The target is kept through a Ref and fetched again with get() at each use, so an element that
  // has gone away is skipped and not written to.
  mTargetTransform = pTargetObject;
  mvEndPos = pEndPos;
  _Duration = pDuration;
}

void CRTMoveTo::capture() {
  // Reads the same property that setCompletion() writes; a start taken from another position
  // property would make the element jump on the first step.
  if (engine::RectTransform* rt = mTargetTransform.get()) mvStartPos = rt->anchoredPosition3D();
  // Computed even without a target, from the start already stored, so the fields stay consistent
  // with each other.
  mvDiffPos = mvEndPos - mvStartPos;
  mbCaptured = true;
}

void CRTMoveTo::runAction() {
  // Has to come before startOrSkip(), because the steps blend from the start and difference set
  // here.
  capture();
  startOrSkip();
}

void CRTMoveTo::skipAction() {
  if (!mbCaptured) capture();  // skipped before ever running: still end on the end value
  setCompletion(1);
  OnActionComplete();
}

void CRTMoveTo::setCompletion(float p) {
  // From x = 100 to x = 20 the difference is -80, so p = 0.25 gives 80. At p = 1 the end is
  // assigned directly, which avoids the rounding error of adding the difference back.
  mvCurPos = p == 1 ? mvEndPos : mvStartPos + mvDiffPos * p;
  if (engine::RectTransform* rt = mTargetTransform.get()) rt->setAnchoredPosition3D(mvCurPos);
}

CActionPtr CRTMoveTo::reverseAction() { return MoveTo(mTargetTransform.get(), -mvEndPos, _Duration); }

// ---- CRTRotateTo --------------------------------------------------------------------

std::shared_ptr<CRTRotateTo> CRTRotateTo::Rotate(engine::RectTransform* pTargetTransform, engine::Vec3 pEndRot,
                                                 float pDuration) {
  std::shared_ptr<CRTRotateTo> a(new CRTRotateTo());
  a->actionWith(pTargetTransform, pEndRot, pDuration);
  return a;
}

void CRTRotateTo::actionWith(engine::RectTransform* pTargetTransform, engine::Vec3 pEndRot, float pDuration) {
  mTargetTransform = pTargetTransform;
  mvEndRot = pEndRot;
  _Duration = pDuration;
}

void CRTRotateTo::capture() {
  if (engine::RectTransform* rt = mTargetTransform.get()) mvStartRot = rt->eulerAngles();
  // A plain subtraction for each angle: from 350 to 10 degrees gives -340, so the element turns
  // the long way round and passes 180 at the halfway point. For the short way the caller has to
  // pass 370.
  mvDiffRot = mvEndRot - mvStartRot;
  mbCaptured = true;
}

void CRTRotateTo::runAction() {
  capture();
  startOrSkip();
}

void CRTRotateTo::skipAction() {
  if (!mbCaptured) capture();  // skipped before ever running: still end on the end value
  setCompletion(1);
  OnActionComplete();
}

void CRTRotateTo::setCompletion(float p) {
  mvCurRot = p == 1 ? mvEndRot : mvStartRot + mvDiffRot * p;
  // Sets all three angles, so an axis that should stay still needs its current angle in the end
  // value.
  if (engine::RectTransform* rt = mTargetTransform.get()) rt->setEulerAngles(mvCurRot);
}

CActionPtr CRTRotateTo::reverseAction() { return Rotate(mTargetTransform.get(), -mvEndRot, _Duration); }

// ---- CRTScaleTo ---------------------------------------------------------------------

std::shared_ptr<CRTScaleTo> CRTScaleTo::ScaleTo(engine::RectTransform* pTargetTransform, engine::Vec3 pEndScale,
                                                float pDuration) {
  std::shared_ptr<CRTScaleTo> a(new CRTScaleTo());
  a->actionWith(pTargetTransform, pEndScale, pDuration);
  return a;
}

void CRTScaleTo::actionWith(engine::RectTransform* pTargetTransform, engine::Vec3 pEndScale, float pDuration) {
  mTargetTransform = pTargetTransform;
  mvEndScale = pEndScale;
  _Duration = pDuration;
}

void CRTScaleTo::capture() {
  if (engine::RectTransform* rt = mTargetTransform.get()) mvStartScale = rt->localScale();
  // A difference and not a ratio: going from scale 1 to 3, the halfway point is 2.
  mvDiffScale = mvEndScale - mvStartScale;
  mbCaptured = true;
}

void CRTScaleTo::runAction() {
  capture();
  startOrSkip();
}

void CRTScaleTo::skipAction() {
  if (!mbCaptured) capture();  // skipped before ever running: still end on the end value
  setCompletion(1);
  OnActionComplete();
}

void CRTScaleTo::setCompletion(float p) {
  // The three axes blend independently, so an end value with unequal parts stretches the element
  // gradually.
  mvCurScale = p == 1 ? mvEndScale : mvStartScale + mvDiffScale * p;
  if (engine::RectTransform* rt = mTargetTransform.get()) rt->setLocalScale(mvCurScale);
}

CActionPtr CRTScaleTo::reverseAction() { return ScaleTo(mTargetTransform.get(), -mvEndScale, _Duration); }

// ---- CRTChangeSizeTo ----------------------------------------------------------------

std::shared_ptr<CRTChangeSizeTo> CRTChangeSizeTo::ChangeSizeTo(engine::RectTransform* pTransform, engine::Vec2 pSize,
                                                               float pDuration) {
  std::shared_ptr<CRTChangeSizeTo> a(new CRTChangeSizeTo());
  a->actionWith(pTransform, pSize, pDuration);
  return a;
}

void CRTChangeSizeTo::actionWith(engine::RectTransform* pTransform, engine::Vec2 pSize, float pDuration) {
  mTargetTransform = pTransform;
  mvEndSize = pSize;
  _Duration = pDuration;
}

void CRTChangeSizeTo::capture() {
  // Start and end are both sizeDelta values, so the end size has to be given in that measure too.
  if (engine::RectTransform* rt = mTargetTransform.get()) mvStartSize = rt->sizeDelta();
  mvDiffSize = mvEndSize - mvStartSize;
  mbCaptured = true;
}

void CRTChangeSizeTo::runAction() {
  capture();
  startOrSkip();
}

void CRTChangeSizeTo::skipAction() {
  if (!mbCaptured) capture();  // skipped before ever running: still end on the end value
  setCompletion(1);
  OnActionComplete();
}

void CRTChangeSizeTo::setCompletion(float p) {
  // From a width of 200 to 50 the difference is -150, giving 125 at p = 0.5.
  mvCurSize = p == 1 ? mvEndSize : mvStartSize + mvDiffSize * p;
  if (engine::RectTransform* rt = mTargetTransform.get()) rt->setSizeDelta(mvCurSize);
}

// ---- CRTPivotTo ---------------------------------------------------------------------

std::shared_ptr<CRTPivotTo> CRTPivotTo::ChangePivotTo(engine::RectTransform* pTransform, engine::Vec2 pPivot,
                                                      float pDuration) {
  std::shared_ptr<CRTPivotTo> a(new CRTPivotTo());
  a->actionWith(pTransform, pPivot, pDuration);
  return a;
}

void CRTPivotTo::actionWith(engine::RectTransform* pTransform, engine::Vec2 pPivot, float pDuration) {
  mTargetTransform = pTransform;
  mvEndPivot = pPivot;
  _Duration = pDuration;
}

void CRTPivotTo::capture() {
  // Without a target the start stays at the centre default of 0.5, 0.5, or at what an earlier run
  // stored.
  if (engine::RectTransform* rt = mTargetTransform.get()) mvStartPivot = rt->pivot();
  mvDiffPivot = mvEndPivot - mvStartPivot;
  mbCaptured = true;
}

void CRTPivotTo::runAction() {
  capture();
  startOrSkip();
}

void CRTPivotTo::skipAction() {
  if (!mbCaptured) capture();  // skipped before ever running: still end on the end value
  setCompletion(1);
  OnActionComplete();
}

void CRTPivotTo::setCompletion(float p) {
  // Moving the pivot from 0.5 to 0 on an axis gives 0.25 halfway; values outside 0 to 1 are not
  // clamped here.
  mvCurPivot = p == 1 ? mvEndPivot : mvStartPivot + mvDiffPivot * p;
  if (engine::RectTransform* rt = mTargetTransform.get()) rt->setPivot(mvCurPivot);
}

// ---- CRTAnchorTo --------------------------------------------------------------------

std::shared_ptr<CRTAnchorTo> CRTAnchorTo::ChangeAnchorTo(engine::RectTransform* pTransform, engine::Vec2 pAnchorMin,
                                                         engine::Vec2 pAnchorMax, float pDuration) {
  std::shared_ptr<CRTAnchorTo> a(new CRTAnchorTo());
  a->actionWith(pTransform, pAnchorMin, pAnchorMax, pDuration);
  return a;
}

void CRTAnchorTo::actionWith(engine::RectTransform* pTransform, engine::Vec2 pAnchorMin, engine::Vec2 pAnchorMax,
                             float pDuration) {
  mTargetTransform = pTransform;
  // Packed in the order min.x, min.y, max.x, max.y, so a single subtraction and a single blend
  // serve both anchors.
  mvEndAnchors = {pAnchorMin.x, pAnchorMin.y, pAnchorMax.x, pAnchorMax.y};
  _Duration = pDuration;
}

void CRTAnchorTo::capture() {
  if (engine::RectTransform* rt = mTargetTransform.get()) {
    const engine::Vec2 lo = rt->anchorMin(), hi = rt->anchorMax();
    // Must match the order used in actionWith(); otherwise the difference would mix min with max
    // parts.
    mvStartAnchors = {lo.x, lo.y, hi.x, hi.y};
  }
  mvDiffAnchors = mvEndAnchors - mvStartAnchors;
  mbCaptured = true;
}

void CRTAnchorTo::runAction() {
  capture();
  startOrSkip();
}

void CRTAnchorTo::skipAction() {
  if (!mbCaptured) capture();  // skipped before ever running: still end on the end value
  setCompletion(1);
  OnActionComplete();
}

void CRTAnchorTo::setCompletion(float p) {
  // From both anchors at the centre (0.5 in all four parts) to a full stretch (0, 0, 1, 1), p =
  // 0.5 gives (0.25, 0.25, 0.75, 0.75).
  mvCurAnchors = p == 1 ? mvEndAnchors : mvStartAnchors + mvDiffAnchors * p;
  // Both anchors go in with one call, so min and max belong to the same p.
  if (engine::RectTransform* rt = mTargetTransform.get())
    rt->setAnchors({mvCurAnchors.x, mvCurAnchors.y}, {mvCurAnchors.z, mvCurAnchors.w});
}

}  // namespace QMFramework::CAction
