/*
 * Turns or resizes a transform according to a completion share, where 0 is the start and 1 the
 * end. Building an action only stores its settings and leaves rotation and scale untouched.
 * Actions with an end value fix a start and a difference in capture and compute each value afresh
 * from them, so a repeated share gives the same result. Actions with just a difference remember
 * the last share and apply the growth since then, so their calls depend on one another. The target
 * is looked up again at each update, and nothing is written once it is gone.
 */
#include "actions/rotate_scale.h"

namespace QMFramework::CAction {
namespace {

// Reading and writing have to use the same space, so both helpers take the action's flag. A start
// read as local angles but written back as world angles would make the child of a turned parent
// jump.
engine::Vec3 readEuler(const engine::Transform& t, bool local) {
  return local ? t.localEulerAngles() : t.eulerAngles();
}

void writeEuler(engine::Transform& t, bool local, const engine::Vec3& e) {
  if (local)
    t.setLocalEulerAngles(e);
  else
    t.setEulerAngles(e);
}

}  // namespace

// ---- CRotateTo ---------------------------------------------------------------------------

std::shared_ptr<CRotateTo> CRotateTo::Rotate(engine::Transform* pTargetObject, engine::Vec3 pEndRot, float pDuration) {
  return Rotate(pTargetObject, pEndRot, pDuration, true);
}

std::shared_ptr<CRotateTo> CRotateTo::Rotate(engine::Transform* pTargetObject, engine::Vec3 pEndRot, float pDuration,
                                             bool pbLocal) {
  std::shared_ptr<CRotateTo> a(new CRotateTo());
  a->actionWith(pTargetObject, pEndRot, pDuration, pbLocal);
  return a;
}

void CRotateTo::actionWith(engine::Transform* pTargetObject, engine::Vec3 pEndRot, float pDuration, bool pbLocal) {
  mTargetTransform = TransformTarget(pTargetObject);
  mvFinalRot = pEndRot;
  _Duration = pDuration;
  mbLocal = pbLocal;
}

// Reads the start again on each run, so a second run begins at the rotation the object has then.
// With the target gone the previous start stays, which has no effect because setCompletion then
// finds nothing to write to.
void CRotateTo::capture() {
  if (engine::Transform* t = mTargetTransform.get()) mvStartRot = readEuler(*t, mbLocal);
  mvDiffRot = mvFinalRot - mvStartRot;  // per component: no turning the shorter way
  mbCaptured = true;
}

void CRotateTo::runAction() {
  // Has to precede startOrSkip, so that the start and the difference are set before setCompletion
  // interpolates with them.
  capture();
  startOrSkip();
}

void CRotateTo::skipAction() {
  // An action skipped partway keeps the start from its run; one that has not run yet captures here
  // first.
  if (!mbCaptured) capture();
  setCompletion(1);
  OnActionComplete();
}

void CRotateTo::setCompletion(float p) {
  // At exactly 1 the stored end is used, since start plus difference can miss it by a rounding
  // error. Below that, going from 350 to 10 with p at 0.25 gives 350 - 340 * 0.25 = 265.
  mvCurRot = p == 1 ? mvFinalRot : mvStartRot + mvDiffRot * p;
  if (engine::Transform* t = mTargetTransform.get()) writeEuler(*t, mbLocal, mvCurRot);
}

CActionPtr CRotateTo::reverseAction() { return Rotate(mTargetTransform.get(), -mvFinalRot, _Duration, true); }

// ---- CRotateBy ---------------------------------------------------------------------------

std::shared_ptr<CRotateBy> CRotateBy::Rotate(engine::Transform* pTargetObject, engine::Vec3 pRotDiff, float pDuration) {
  return Rotate(pTargetObject, pRotDiff, pDuration, true);
}

std::shared_ptr<CRotateBy> CRotateBy::Rotate(engine::Transform* pTargetObject, engine::Vec3 pRotDiff, float pDuration,
                                             bool pbLocal) {
  std::shared_ptr<CRotateBy> a(new CRotateBy());
  a->actionWith(pTargetObject, pRotDiff, pDuration, pbLocal);
  return a;
}

void CRotateBy::actionWith(engine::Transform* pTargetObject, engine::Vec3 pRotDiff, float pDuration, bool pbLocal) {
  mTargetTransform = TransformTarget(pTargetObject);
  mvDiffRot = pRotDiff;
  _Duration = pDuration;
  mbLocal = pbLocal;
}

void CRotateBy::runAction() {
  // Forgets the share applied by an earlier run. If it were left at 1, a first step to 0.1 would
  // apply -0.9 of the turn and go backwards.
  mfPrevCompletion = 0;
  startOrSkip();
}

// Applies what is left of the turn: skipped at 0.6 it adds the last 0.4, skipped before any step
// it adds the whole difference, and after the end it adds nothing.
void CRotateBy::skipAction() {
  setCompletion(1);
  OnActionComplete();
}

// Turns by the growth since the last call. With a difference of 90, the shares 0.25, 0.75 and 1
// turn by 22.5, 45 and 22.5, which adds up to 90. A share smaller than the last one gives a
// negative step and turns back.
void CRotateBy::setCompletion(float p) {
  mvCurStep = mvDiffRot * (p - mfPrevCompletion);
  mfPrevCompletion = p;
  if (engine::Transform* t = mTargetTransform.get()) t->rotate(mvCurStep, !mbLocal);
}

CActionPtr CRotateBy::reverseAction() { return Rotate(mTargetTransform.get(), -mvDiffRot, _Duration, true); }

// ---- CRotateFromTo -----------------------------------------------------------------------

std::shared_ptr<CRotateFromTo> CRotateFromTo::Rotate(engine::Transform* pTargetObject, engine::Vec3 pStartRot,
                                                     engine::Vec3 pEndRot, float pDuration) {
  return Rotate(pTargetObject, pStartRot, pEndRot, pDuration, true);
}

std::shared_ptr<CRotateFromTo> CRotateFromTo::Rotate(engine::Transform* pTargetObject, engine::Vec3 pStartRot,
                                                     engine::Vec3 pEndRot, float pDuration, bool pbLocal) {
  std::shared_ptr<CRotateFromTo> a(new CRotateFromTo());
  a->actionWith(pTargetObject, pStartRot, pEndRot, pDuration, pbLocal);
  return a;
}

void CRotateFromTo::actionWith(engine::Transform* pTargetObject, engine::Vec3 pStartRot, engine::Vec3 pEndRot,
                               float pDuration, bool pbLocal) {
  mTargetTransform = TransformTarget(pTargetObject);
  mvStartRot = pStartRot;
  mvFinalRot = pEndRot;
  _Duration = pDuration;
  mbLocal = pbLocal;
}

// Writes the start instead of reading it, because this action does not depend on the rotation it
// finds. The object therefore jumps to the start as soon as the action runs, before any step.
void CRotateFromTo::capture() {
  if (engine::Transform* t = mTargetTransform.get()) writeEuler(*t, mbLocal, mvStartRot);
  mvDiffRot = mvFinalRot - mvStartRot;
  mbCaptured = true;
}

void CRotateFromTo::runAction() {
  capture();
  startOrSkip();
}

void CRotateFromTo::skipAction() {
  // Without an earlier run this puts the start on the transform, and the next line replaces it
  // with the end within the same call.
  if (!mbCaptured) capture();
  setCompletion(1);
  OnActionComplete();
}

void CRotateFromTo::setCompletion(float p) {
  mvCurRot = p == 1 ? mvFinalRot : mvStartRot + mvDiffRot * p;
  if (engine::Transform* t = mTargetTransform.get()) writeEuler(*t, mbLocal, mvCurRot);
}

CActionPtr CRotateFromTo::reverseAction() {
  return Rotate(mTargetTransform.get(), mvStartRot, -mvFinalRot, _Duration, true);
}

// ---- CRotateFromBy -----------------------------------------------------------------------

std::shared_ptr<CRotateFromBy> CRotateFromBy::Rotate(engine::Transform* pTargetObject, engine::Vec3 pStartRot,
                                                     engine::Vec3 pRotDiff, float pDuration) {
  return Rotate(pTargetObject, pStartRot, pRotDiff, pDuration, true);
}

std::shared_ptr<CRotateFromBy> CRotateFromBy::Rotate(engine::Transform* pTargetObject, engine::Vec3 pStartRot,
                                                     engine::Vec3 pRotDiff, float pDuration, bool pbLocal) {
  std::shared_ptr<CRotateFromBy> a(new CRotateFromBy());
  a->actionWith(pTargetObject, pStartRot, pRotDiff, pDuration, pbLocal);
  return a;
}

void CRotateFromBy::actionWith(engine::Transform* pTargetObject, engine::Vec3 pStartRot, engine::Vec3 pRotDiff,
                               float pDuration, bool pbLocal) {
  mTargetTransform = TransformTarget(pTargetObject);
  mvStartRot = pStartRot;
  mvDiffRot = pRotDiff;
  _Duration = pDuration;
  mbLocal = pbLocal;
}

void CRotateFromBy::runAction() {
  // The steps in setCompletion add to whatever rotation the transform has, so the start must be
  // written before the first of them.
  if (engine::Transform* t = mTargetTransform.get()) writeEuler(*t, mbLocal, mvStartRot);
  mfPrevCompletion = 0;
  startOrSkip();
}

void CRotateFromBy::skipAction() {
  setCompletion(1);
  OnActionComplete();
}

void CRotateFromBy::setCompletion(float p) {
  mvCurStep = mvDiffRot * (p - mfPrevCompletion);
  mfPrevCompletion = p;
  if (engine::Transform* t = mTargetTransform.get()) t->rotate(mvCurStep, !mbLocal);
}

CActionPtr CRotateFromBy::reverseAction() {
  return Rotate(mTargetTransform.get(), mvStartRot, -mvDiffRot, _Duration, true);
}

// ---- CScaleTo ----------------------------------------------------------------------------

std::shared_ptr<CScaleTo> CScaleTo::Scale(engine::Transform* pTargetObject, engine::Vec3 pFinalScale, float pDuration) {
  return Scale(pTargetObject, pFinalScale, pDuration, true);
}

std::shared_ptr<CScaleTo> CScaleTo::Scale(engine::Transform* pTargetObject, engine::Vec3 pFinalScale, float pDuration,
                                          bool pbLocal) {
  std::shared_ptr<CScaleTo> a(new CScaleTo());
  a->actionWith(pTargetObject, pFinalScale, pDuration, pbLocal);
  return a;
}

void CScaleTo::actionWith(engine::Transform* pTargetObject, engine::Vec3 pFinalScale, float pDuration, bool pbLocal) {
  mTargetTransform = TransformTarget(pTargetObject);
  mvFinalScale = pFinalScale;
  _Duration = pDuration;
  mbLocal = pbLocal;
}

void CScaleTo::capture() {
  if (engine::Transform* t = mTargetTransform.get()) mvStartScale = t->localScale();
  mvDiffScale = mvFinalScale - mvStartScale;
  mbCaptured = true;
}

void CScaleTo::runAction() {
  capture();
  startOrSkip();
}

void CScaleTo::skipAction() {
  if (!mbCaptured) capture();
  setCompletion(1);
  OnActionComplete();
}

// Overwrites the whole scale at each call, so a scale set by other code during the run lasts only
// until the next step. From 1 to 3, a p of 0.25 gives 1.5.
void CScaleTo::setCompletion(float p) {
  mvCurScale = p == 1 ? mvFinalScale : mvStartScale + mvDiffScale * p;
  if (engine::Transform* t = mTargetTransform.get()) t->setLocalScale(mvCurScale);
}

CActionPtr CScaleTo::reverseAction() { return Scale(mTargetTransform.get(), -mvFinalScale, _Duration, true); }

// ---- CScaleBy ----------------------------------------------------------------------------

std::shared_ptr<CScaleBy> CScaleBy::Scale(engine::Transform* pTargetObject, engine::Vec3 pScaleDiff, float pDuration) {
  return Scale(pTargetObject, pScaleDiff, pDuration, true);
}

std::shared_ptr<CScaleBy> CScaleBy::Scale(engine::Transform* pTargetObject, engine::Vec3 pScaleDiff, float pDuration,
                                          bool pbLocal) {
  std::shared_ptr<CScaleBy> a(new CScaleBy());
  a->actionWith(pTargetObject, pScaleDiff, pDuration, pbLocal);
  return a;
}

void CScaleBy::actionWith(engine::Transform* pTargetObject, engine::Vec3 pScaleDiff, float pDuration, bool pbLocal) {
  mTargetTransform = TransformTarget(pTargetObject);
  mvDiffScale = pScaleDiff;
  _Duration = pDuration;
  mbLocal = pbLocal;
}

void CScaleBy::runAction() {
  // The share restarts but the scale does not: a second full run adds the difference once more on
  // top of the first.
  mfPrevCompletion = 0;
  startOrSkip();
}

void CScaleBy::skipAction() {
  setCompletion(1);
  OnActionComplete();
}

void CScaleBy::setCompletion(float p) {
  mvCurStep = mvDiffScale * (p - mfPrevCompletion);
  mfPrevCompletion = p;
  if (engine::Transform* t = mTargetTransform.get()) t->setLocalScale(t->localScale() + mvCurStep);
}

// The opposite difference undoes the sum: a scale of 2 goes to 2.5 and back to 2, apart from
// rounding.
CActionPtr CScaleBy::reverseAction() { return Scale(mTargetTransform.get(), -mvDiffScale, _Duration, true); }

}  // namespace QMFramework::CAction
