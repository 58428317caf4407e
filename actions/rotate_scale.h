// Rotation and scale actions on a scene object's transform. Rotations are Euler angles in
// degrees interpolated per component without wrapping (350 to 10 turns -340). Scale is always
// the local scale. "To" actions overwrite the property; "By" actions add step by step.
#pragma once

#include "actions/action.h"
#include "actions/transform_target.h"

#include "engine/core/math.h"

namespace QMFramework::CAction {

// Turns from the rotation found at run time to a fixed end. Every step is computed from mvStartRot
// and mvDiffRot, so steps do not build on one another and rounding errors do not pile up.
class CRotateTo : public CAction {
 public:
  // Uses local space; the longer overload lets the caller choose.
  static std::shared_ptr<CRotateTo> Rotate(engine::Transform* pTargetObject, engine::Vec3 pEndRot, float pDuration);
  static std::shared_ptr<CRotateTo> Rotate(engine::Transform* pTargetObject, engine::Vec3 pEndRot, float pDuration,
                                           bool pbLocal);

  void runAction() override;
  void skipAction() override;
  void setCompletion(float pfCompletion) override;
  CActionPtr reverseAction() override;

 protected:
  // Protected, so that outside code has to go through Rotate and receives a shared_ptr to an
  // action that is already set up.
  CRotateTo() = default;
  void actionWith(engine::Transform* pTargetObject, engine::Vec3 pEndRot, float pDuration, bool pbLocal);
  // Fixes the start and the difference, so it has to run before setCompletion is given a share
  // below 1.
  void capture();

  TransformTarget mTargetTransform;
  engine::Vec3 mvFinalRot{0, 0, 0};
  engine::Vec3 mvStartRot{0, 0, 0};
  // End minus start on each axis: from 10 to 350 it is 340, not -20.
  engine::Vec3 mvDiffRot{0, 0, 0};
  engine::Vec3 mvCurRot{0, 0, 0};
  bool mbLocal = true;
  // Stays set after the first capture, so that skipAction does not take a half-turned object as
  // its start.
  bool mbCaptured = false;
};

// Adds a turn to whatever rotation the object has, so it needs no captured start. The progress it
// carries between calls is mfPrevCompletion, and running it twice in full turns twice.
class CRotateBy : public CAction {
 public:
  static std::shared_ptr<CRotateBy> Rotate(engine::Transform* pTargetObject, engine::Vec3 pRotDiff, float pDuration);
  static std::shared_ptr<CRotateBy> Rotate(engine::Transform* pTargetObject, engine::Vec3 pRotDiff, float pDuration,
                                           bool pbLocal);

  void runAction() override;
  void skipAction() override;
  void setCompletion(float pfCompletion) override;
  CActionPtr reverseAction() override;

 protected:
  CRotateBy() = default;
  void actionWith(engine::Transform* pTargetObject, engine::Vec3 pRotDiff, float pDuration, bool pbLocal);

  TransformTarget mTargetTransform;
  engine::Vec3 mvDiffRot{0, 0, 0};
  engine::Vec3 mvCurStep{0, 0, 0};
  // The share already applied. runAction sets it back to 0, and skipAction relies on it to apply
  // just the remainder.
  float mfPrevCompletion = 0;
  bool mbLocal = true;
};

// Sets the start rotation when run (even with a zero duration), then turns to the end.
class CRotateFromTo : public CAction {
 public:
  static std::shared_ptr<CRotateFromTo> Rotate(engine::Transform* pTargetObject, engine::Vec3 pStartRot,
                                               engine::Vec3 pEndRot, float pDuration);
  static std::shared_ptr<CRotateFromTo> Rotate(engine::Transform* pTargetObject, engine::Vec3 pStartRot,
                                               engine::Vec3 pEndRot, float pDuration, bool pbLocal);

  void runAction() override;
  void skipAction() override;
  void setCompletion(float pfCompletion) override;
  CActionPtr reverseAction() override;

 protected:
  CRotateFromTo() = default;
  void actionWith(engine::Transform* pTargetObject, engine::Vec3 pStartRot, engine::Vec3 pEndRot, float pDuration,
                  bool pbLocal);
  // Unlike the capture of CRotateTo, this one changes the transform: it writes mvStartRot to it.
  void capture();

  TransformTarget mTargetTransform;
  engine::Vec3 mvFinalRot{0, 0, 0};
  engine::Vec3 mvStartRot{0, 0, 0};
  engine::Vec3 mvDiffRot{0, 0, 0};
  engine::Vec3 mvCurRot{0, 0, 0};
  bool mbLocal = true;
  // While this is false, skipAction puts the object at the start before moving it to the end.
  bool mbCaptured = false;
};

// Sets the start rotation when run, then turns by the difference step by step.
class CRotateFromBy : public CAction {
 public:
  static std::shared_ptr<CRotateFromBy> Rotate(engine::Transform* pTargetObject, engine::Vec3 pStartRot,
                                               engine::Vec3 pRotDiff, float pDuration);
  static std::shared_ptr<CRotateFromBy> Rotate(engine::Transform* pTargetObject, engine::Vec3 pStartRot,
                                               engine::Vec3 pRotDiff, float pDuration, bool pbLocal);

  void runAction() override;
  void skipAction() override;
  void setCompletion(float pfCompletion) override;
  CActionPtr reverseAction() override;

 protected:
  CRotateFromBy() = default;
  void actionWith(engine::Transform* pTargetObject, engine::Vec3 pStartRot, engine::Vec3 pRotDiff, float pDuration,
                  bool pbLocal);

  TransformTarget mTargetTransform;
  engine::Vec3 mvStartRot{0, 0, 0};
  engine::Vec3 mvDiffRot{0, 0, 0};
  engine::Vec3 mvCurStep{0, 0, 0};
  // Counts from the start rotation that runAction writes. Both are reset together, or the steps
  // would add up to something other than mvDiffRot.
  float mfPrevCompletion = 0;
  bool mbLocal = true;
};

// Moves the local scale from the value found at run time to a fixed end, each axis on its own.
class CScaleTo : public CAction {
 public:
  static std::shared_ptr<CScaleTo> Scale(engine::Transform* pTargetObject, engine::Vec3 pFinalScale, float pDuration);
  // The flag is kept for symmetry with the other actions: scale is always the local scale.
  static std::shared_ptr<CScaleTo> Scale(engine::Transform* pTargetObject, engine::Vec3 pFinalScale, float pDuration,
                                         bool pbLocal);

  void runAction() override;
  void skipAction() override;
  void setCompletion(float pfCompletion) override;
  CActionPtr reverseAction() override;

 protected:
  CScaleTo() = default;
  void actionWith(engine::Transform* pTargetObject, engine::Vec3 pFinalScale, float pDuration, bool pbLocal);
  void capture();

  TransformTarget mTargetTransform;
  engine::Vec3 mvStartScale{1, 1, 1};
  engine::Vec3 mvFinalScale{1, 1, 1};
  // A difference, not a factor: going from 2 to 3 stores 1, not 1.5.
  engine::Vec3 mvDiffScale{0, 0, 0};
  engine::Vec3 mvCurScale{1, 1, 1};
  bool mbLocal = true;
  bool mbCaptured = false;
};

// Adds to the local scale rather than multiplying it: a difference of 0.5 takes 2 to 2.5, not to
// 3. Starting from the current scale at each step lets several of these actions run on one object
// and sum up.
class CScaleBy : public CAction {
 public:
  static std::shared_ptr<CScaleBy> Scale(engine::Transform* pTargetObject, engine::Vec3 pScaleDiff, float pDuration);
  static std::shared_ptr<CScaleBy> Scale(engine::Transform* pTargetObject, engine::Vec3 pScaleDiff, float pDuration,
                                         bool pbLocal);

  void runAction() override;
  void skipAction() override;
  void setCompletion(float pfCompletion) override;
  CActionPtr reverseAction() override;

 protected:
  CScaleBy() = default;
  void actionWith(engine::Transform* pTargetObject, engine::Vec3 pScaleDiff, float pDuration, bool pbLocal);

  TransformTarget mTargetTransform;
  engine::Vec3 mvDiffScale{0, 0, 0};
  engine::Vec3 mvCurStep{0, 0, 0};
  float mfPrevCompletion = 0;
  bool mbLocal = true;
};

}  // namespace QMFramework::CAction
