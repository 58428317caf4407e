// Rect-transform actions on a UI element: anchored position, world Euler angles, local scale,
// both anchors (interpolated together as four floats), size delta and pivot, each from its value
// when run to an end value.
#pragma once

#include "actions/action.h"

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"

namespace QMFramework::CAction {

// Works on the three-part anchored position, so the end value also sets z; pass the current z to
// leave the depth alone.
class CRTMoveTo : public CAction {
 public:
  static std::shared_ptr<CRTMoveTo> MoveTo(engine::RectTransform* pTargetObject, engine::Vec3 pEndPos,
                                           float pDuration);

  void runAction() override;
  void skipAction() override;
  void setCompletion(float pfCompletion) override;
  CActionPtr reverseAction() override;

 protected:
  CRTMoveTo() = default;
  void actionWith(engine::RectTransform* pTargetObject, engine::Vec3 pEndPos, float pDuration);
  void capture();

  // Gives null once the element is gone, so each use has to test get() first.
  engine::Ref<engine::RectTransform> mTargetTransform;
  engine::Vec3 mvStartPos{0, 0, 0};
  engine::Vec3 mvEndPos{0, 0, 0};
  engine::Vec3 mvDiffPos{0, 0, 0};
  engine::Vec3 mvCurPos{0, 0, 0};
  // False until the first capture(). skipAction() checks it so that a skip in mid-run does not
  // take a new start.
  bool mbCaptured = false;
};

// World Euler angles, per component without wrapping.
class CRTRotateTo : public CAction {
 public:
  static std::shared_ptr<CRTRotateTo> Rotate(engine::RectTransform* pTargetTransform, engine::Vec3 pEndRot,
                                             float pDuration);

  void runAction() override;
  void skipAction() override;
  void setCompletion(float pfCompletion) override;
  CActionPtr reverseAction() override;

 protected:
  CRTRotateTo() = default;
  void actionWith(engine::RectTransform* pTargetTransform, engine::Vec3 pEndRot, float pDuration);
  void capture();

  engine::Ref<engine::RectTransform> mTargetTransform;
  // World angles in degrees at the time of the run, as the element reports them; the direction of
  // the turn depends on these numbers.
  engine::Vec3 mvStartRot{0, 0, 0};
  engine::Vec3 mvEndRot{0, 0, 0};
  // Signed turn for each axis. It may exceed 180 either way, which gives a turn longer than the
  // shortest one.
  engine::Vec3 mvDiffRot{0, 0, 0};
  engine::Vec3 mvCurRot{0, 0, 0};
  bool mbCaptured = false;
};

// Blends the local scale, so the scale of parent objects is not counted in the start or the end.
class CRTScaleTo : public CAction {
 public:
  static std::shared_ptr<CRTScaleTo> ScaleTo(engine::RectTransform* pTargetTransform, engine::Vec3 pEndScale,
                                             float pDuration);

  void runAction() override;
  void skipAction() override;
  void setCompletion(float pfCompletion) override;
  CActionPtr reverseAction() override;

 protected:
  CRTScaleTo() = default;
  void actionWith(engine::RectTransform* pTargetTransform, engine::Vec3 pEndScale, float pDuration);
  void capture();

  engine::Ref<engine::RectTransform> mTargetTransform;
  // Starts at 1, the neutral scale, which stands as the start if there is no target to read when
  // capturing.
  engine::Vec3 mvStartScale{1, 1, 1};
  engine::Vec3 mvEndScale{1, 1, 1};
  engine::Vec3 mvDiffScale{0, 0, 0};
  engine::Vec3 mvCurScale{1, 1, 1};
  bool mbCaptured = false;
};

// Both anchors as (min.x, min.y, max.x, max.y).
class CRTAnchorTo : public CAction {
 public:
  // Both end anchors have to be given; to move one, pass the other's current value.
  static std::shared_ptr<CRTAnchorTo> ChangeAnchorTo(engine::RectTransform* pTransform, engine::Vec2 pAnchorMin,
                                                     engine::Vec2 pAnchorMax, float pDuration);

  void runAction() override;
  void skipAction() override;
  void setCompletion(float pfCompletion) override;

 protected:
  CRTAnchorTo() = default;
  void actionWith(engine::RectTransform* pTransform, engine::Vec2 pAnchorMin, engine::Vec2 pAnchorMax,
                  float pDuration);
  // Packs the two anchors into one vector in the same order as the end value.
  void capture();

  engine::Ref<engine::RectTransform> mTargetTransform;
  engine::Vec4 mvStartAnchors{0, 0, 0, 0};
  engine::Vec4 mvEndAnchors{0, 0, 0, 0};
  // End minus start for the four parts. Equal min and max parts do not stay together unless their
  // differences match as well.
  engine::Vec4 mvDiffAnchors{0, 0, 0, 0};
  engine::Vec4 mvCurAnchors{0, 0, 0, 0};
  bool mbCaptured = false;
};

// Changes the size delta and leaves anchors, pivot and anchored position unwritten, so it can run
// beside the actions that drive those.
class CRTChangeSizeTo : public CAction {
 public:
  static std::shared_ptr<CRTChangeSizeTo> ChangeSizeTo(engine::RectTransform* pTransform, engine::Vec2 pSize,
                                                       float pDuration);

  void runAction() override;
  // Repeating a call with the same p writes the same size, as nothing is added up between steps.
  void skipAction() override;
  void setCompletion(float pfCompletion) override;

 protected:
  CRTChangeSizeTo() = default;
  void actionWith(engine::RectTransform* pTransform, engine::Vec2 pSize, float pDuration);
  void capture();

  engine::Ref<engine::RectTransform> mTargetTransform;
  engine::Vec2 mvStartSize{0, 0};
  engine::Vec2 mvEndSize{0, 0};
  engine::Vec2 mvDiffSize{0, 0};
  engine::Vec2 mvCurSize{0, 0};
  bool mbCaptured = false;
};

// Blends the pivot's two parts and writes nothing else; any adjustment of the position is left to
// the caller.
class CRTPivotTo : public CAction {
 public:
  static std::shared_ptr<CRTPivotTo> ChangePivotTo(engine::RectTransform* pTransform, engine::Vec2 pPivot,
                                                   float pDuration);

  void runAction() override;
  void skipAction() override;
  void setCompletion(float pfCompletion) override;

 protected:
  CRTPivotTo() = default;
  void actionWith(engine::RectTransform* pTransform, engine::Vec2 pPivot, float pDuration);
  void capture();

  engine::Ref<engine::RectTransform> mTargetTransform;
  // The centre, used as the start when capturing finds no target.
  engine::Vec2 mvStartPivot{0.5f, 0.5f};
  engine::Vec2 mvEndPivot{0.5f, 0.5f};
  engine::Vec2 mvDiffPivot{0, 0};
  // Last value computed by setCompletion(). It is updated even when the target is gone and no
  // write takes place.
  engine::Vec2 mvCurPivot{0.5f, 0.5f};
  bool mbCaptured = false;
};

}  // namespace QMFramework::CAction
