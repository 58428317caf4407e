/*
 * Moves a transform to an end position or by an amount, with or without hops. The To actions
 * capture a start when run and write an absolute position at each step. The By actions capture no
 * position: they remember the completion of the last step and add the part covered since, which is
 * why runAction() has to reset that memory. Both jump actions take their hop from JumpHeight() and
 * put it on y.
 */
#include "actions/move.h"

#include <cmath>

namespace QMFramework::CAction {
namespace {

constexpr float kDegToRad = 0.017453292f;

// Must be used with the same flag as writePosition(): the start read here is blended with the
// destination and written back, so both have to be in one frame.
engine::Vec3 readPosition(const engine::Transform& t, bool local) { return local ? t.localPosition() : t.position(); }

void writePosition(engine::Transform& t, bool local, const engine::Vec3& p) {
  if (local)
    t.setLocalPosition(p);
  else
    t.setPosition(p);
}

}  // namespace

// The path holds piJumps half sine waves, and fabs turns the negative ones upwards. With 2 jumps
// and height 4, p = 0.25 gives 90 degrees and 0.75 * 4 = 3; p = 0.75 gives 270 degrees and 0.25 *
// 4 = 1.
float JumpHeight(float p, float pfHeight, int piJumps) {
  const float degrees = p * (static_cast<float>(piJumps) * 180.0f);
  // At p = 1 the factor (1 - p) is zero, so the hop ends at exactly 0 even though the sine of a
  // rounded angle may not.
  return (1.0f - p) * pfHeight * std::fabs(std::sin(degrees * kDegToRad));
}

// ---- CMoveTo -----------------------------------------------------------------------------

std::shared_ptr<CMoveTo> CMoveTo::Move(engine::Transform* pTargetObject, engine::Vec3 pEndPos, float pDuration) {
  return Move(pTargetObject, pEndPos, pDuration, true);
}

std::shared_ptr<CMoveTo> CMoveTo::Move(engine::Transform* pTargetObject, engine::Vec3 pEndPos, float pDuration,
                                       bool pbLocal) {
  std::shared_ptr<CMoveTo> a(new CMoveTo());
  a->actionWith(pTargetObject, pEndPos, pDuration, pbLocal);
  return a;
}

void CMoveTo::actionWith(engine::Transform* pTargetObject, engine::Vec3 pEndPos, float pDuration, bool pbLocal) {
  mTargetTransform = TransformTarget(pTargetObject);
  mvDestinationPos = pEndPos;
  _Duration = pDuration;
  mbLocal = pbLocal;
}

void CMoveTo::capture() {
  // If the transform is gone the start keeps its earlier value, and the later steps write nothing.
  if (engine::Transform* t = mTargetTransform.get()) mvStartPos = readPosition(*t, mbLocal);
  mvDiffPos = mvDestinationPos - mvStartPos;
  mbCaptured = true;
}

void CMoveTo::runAction() {
  capture();
  startOrSkip();
}

void CMoveTo::skipAction() {
  if (!mbCaptured) capture();  // skipped before ever running: still end on the destination
  setCompletion(1);
  OnActionComplete();
}

void CMoveTo::setCompletion(float p) {
  // p is not clamped: a value above 1 runs past the destination along the same line.
  mvCurPos = p == 1 ? mvDestinationPos : mvStartPos + mvDiffPos * p;
  if (engine::Transform* t = mTargetTransform.get()) writePosition(*t, mbLocal, mvCurPos);
}

CActionPtr CMoveTo::reverseAction() { return Move(mTargetTransform.get(), -mvDestinationPos, _Duration, true); }

// ---- CMoveBy -----------------------------------------------------------------------------

std::shared_ptr<CMoveBy> CMoveBy::Move(engine::Transform* pTargetObject, engine::Vec3 pPosDiff, float pDuration) {
  return Move(pTargetObject, pPosDiff, pDuration, true);
}

std::shared_ptr<CMoveBy> CMoveBy::Move(engine::Transform* pTargetObject, engine::Vec3 pPosDiff, float pDuration,
                                       bool pbLocal) {
  std::shared_ptr<CMoveBy> a(new CMoveBy());
  a->actionWith(pTargetObject, pPosDiff, pDuration, pbLocal);
  return a;
}

void CMoveBy::actionWith(engine::Transform* pTargetObject, engine::Vec3 pPosDiff, float pDuration, bool pbLocal) {
  mTargetTransform = TransformTarget(pTargetObject);
  mvDiffPos = pPosDiff;
  _Duration = pDuration;
  mbLocal = pbLocal;
}

void CMoveBy::runAction() {
  // A finished run leaves 1 here. Without the reset, a second run's first step at p = 0.1 would
  // move by -0.9 of the change.
  mfPrevCompletion = 0;
  startOrSkip();
}

void CMoveBy::skipAction() {
  // Adds what is left: skipped at 0.4, the step is 0.6 of mvDiffPos; skipped before running, it is
  // the whole change.
  setCompletion(1);
  OnActionComplete();
}

void CMoveBy::setCompletion(float p) {
  // With a change of 8 along x, going from p = 0.25 to 0.5 moves 2. The steps add up to the full
  // change when p reaches 1.
  mvCurStep = mvDiffPos * (p - mfPrevCompletion);
  mfPrevCompletion = p;
  // Along the object's own axes when local (translate measures in its frame), else the world's.
  if (engine::Transform* t = mTargetTransform.get()) t->translate(mvCurStep, !mbLocal);
}

CActionPtr CMoveBy::reverseAction() { return Move(mTargetTransform.get(), -mvDiffPos, _Duration, true); }

// ---- CJumpTo -----------------------------------------------------------------------------

std::shared_ptr<CJumpTo> CJumpTo::Jump(engine::Transform* pTargetObject, engine::Vec3 pEndPos, float pDuration,
                                       float pfHeight) {
  return Jump(pTargetObject, pEndPos, pDuration, pfHeight, 1, true);
}

std::shared_ptr<CJumpTo> CJumpTo::Jump(engine::Transform* pTargetObject, engine::Vec3 pEndPos, float pDuration,
                                       float pfHeight, int piJumps, bool pbLocal) {
  std::shared_ptr<CJumpTo> a(new CJumpTo());
  a->actionWith(pTargetObject, pEndPos, pDuration, pfHeight, piJumps, pbLocal);
  return a;
}

void CJumpTo::actionWith(engine::Transform* pTargetObject, engine::Vec3 pEndPos, float pDuration, float pfHeight,
                         int piJumps, bool pbLocal) {
  mTargetTransform = TransformTarget(pTargetObject);
  mvDestinationPos = pEndPos;
  _Duration = pDuration;
  mfHeight = pfHeight;
  miJumps = piJumps;
  mbLocal = pbLocal;
}

void CJumpTo::capture() {
  if (engine::Transform* t = mTargetTransform.get()) mvStartPos = readPosition(*t, mbLocal);
  mvDiffPos = mvDestinationPos - mvStartPos;
  mbCaptured = true;
}

void CJumpTo::runAction() {
  capture();
  startOrSkip();
}

void CJumpTo::skipAction() {
  if (!mbCaptured) capture();
  setCompletion(1);
  OnActionComplete();
}

void CJumpTo::setCompletion(float p) {
  mvCurPos = p == 1 ? mvDestinationPos : mvStartPos + mvDiffPos * p;
  // The hop is laid over the straight-line point. It is 0 at p = 1, so the object lands on the
  // destination itself.
  mvCurPos.y += JumpHeight(p, mfHeight, miJumps);
  if (engine::Transform* t = mTargetTransform.get()) writePosition(*t, mbLocal, mvCurPos);
}

CActionPtr CJumpTo::reverseAction() {
  return Jump(mTargetTransform.get(), -mvDestinationPos, _Duration, mfHeight, miJumps, mbLocal);
}

// ---- CJumpBy -----------------------------------------------------------------------------

std::shared_ptr<CJumpBy> CJumpBy::Jump(engine::Transform* pTargetObject, engine::Vec3 pPosDiff, float pDuration,
                                       float pfHeight) {
  return Jump(pTargetObject, pPosDiff, pDuration, pfHeight, 1, true);
}

std::shared_ptr<CJumpBy> CJumpBy::Jump(engine::Transform* pTargetObject, engine::Vec3 pPosDiff, float pDuration,
                                       float pfHeight, int piJumps, bool pbLocal) {
  std::shared_ptr<CJumpBy> a(new CJumpBy());
  a->actionWith(pTargetObject, pPosDiff, pDuration, pfHeight, piJumps, pbLocal);
  return a;
}

void CJumpBy::actionWith(engine::Transform* pTargetObject, engine::Vec3 pPosDiff, float pDuration, float pfHeight,
                         int piJumps, bool pbLocal) {
  mTargetTransform = TransformTarget(pTargetObject);
  mvDiffPos = pPosDiff;
  _Duration = pDuration;
  mfHeight = pfHeight;
  miJumps = piJumps;
  mbLocal = pbLocal;
}

void CJumpBy::runAction() {
  mfPrevCompletion = 0;
  // A run cut short in mid-hop leaves a height behind; kept, it would pull y down on the next
  // run's first step.
  mfPrevJumpHeight = 0;
  startOrSkip();
}

void CJumpBy::skipAction() {
  setCompletion(1);
  OnActionComplete();
}

void CJumpBy::setCompletion(float p) {
  const float height = JumpHeight(p, mfHeight, miJumps);
  mvCurStep = mvDiffPos * (p - mfPrevCompletion);
  // Just the change in height is added, so rise and fall cancel out: one jump of height 4 adds 2
  // going from p = 0 to 0.5 and takes 2 off again by p = 1.
  mvCurStep.y += height - mfPrevJumpHeight;
  mfPrevCompletion = p;
  mfPrevJumpHeight = height;
  // When local, the hop follows the object's own y axis, so a tilted object hops along its tilt.
  if (engine::Transform* t = mTargetTransform.get()) t->translate(mvCurStep, !mbLocal);
}

CActionPtr CJumpBy::reverseAction() {
  // The change is negated but the height is not, so the way back hops to the same side as the way
  // out.
  return Jump(mTargetTransform.get(), -mvDiffPos, _Duration, mfHeight, miJumps, mbLocal);
}

}  // namespace QMFramework::CAction
