// Curve-driven animations that screen elements carry: AnimationWithCurves plays three curves on
// an object's world position, world rotation or local scale; AnimationWithCurves_UI on a UI
// element's anchored position, rotation, scale, image fill, colour or alpha; MoveAroundUI moves a
// UI element through target points with a speed curve. The first two advance with the frame
// time times AnimationStateController::_TimeScale; MoveAroundUI ignores that scale.
#pragma once

#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

#include <vector>

// Base of the curve animations; every operation does nothing here.
class ActionScript : public engine::Component {
 public:
  virtual void Animate() {}
  virtual void StopAnimating() {}
  virtual void AnimatePosition() {}
  virtual void AnimateRotation() {}
  virtual void AnimateColor() {}
  virtual void AnimateFillValue() {}
  virtual void AnimateAlpha() {}
  void AnimateScale() {}
};

struct AnimationStateController {
  // Multiplies the frame time of AnimationWithCurves and AnimationWithCurves_UI.
  static inline float _TimeScale = 1.0f;
};

enum class eProperty : int { Position = 0, Rotation = 1, Scale = 2 };
enum class eProperty_UI : int { Position = 0, Rotation = 1, Scale = 2, FillAmount = 3, color = 4, Alpha = 5 };

class AnimationWithCurves : public ActionScript {
 public:
  eProperty _ModifyProperty = eProperty::Position;
  engine::Curve _Xcurve, _Ycurve, _Zcurve;
  bool _SelfStart = true;
  bool _ConsiderInialValues = true;  // add the curves to the values found at start

  // Restarts from time 0.
  void Animate() override;
  void StopAnimating() override;

  float CurveTime() const { return mfValue; }
  bool IsAnimating() const;

  void start() override;
  void onDisable() override { StopAnimating(); }

 private:
  engine::Routine StartAnimation_Position();
  engine::Routine StartAnimation_Rotation();
  engine::Routine StartAnimation_Scale();
  engine::Vec3 Sample();

  engine::Vec3 mInitialPosition{0, 0, 0};
  engine::Vec3 mInitialRotation{0, 0, 0};
  engine::Vec3 mInitialScale{0, 0, 0};
  engine::Vec3 mLastValues{0, 0, 0};
  float mfValue = 0;
  engine::RoutineId mRoutine = 0;
};

class AnimationWithCurves_UI : public ActionScript {
 public:
  eProperty_UI _ModifyProperty = eProperty_UI::Position;
  bool _IsIntialDelayRequired = false;
  int _DelayValue = 0;  // seconds before the self start
  // Colour uses x, y, z as r, g, b; fill and alpha use x only.
  engine::Curve _Xcurve, _Ycurve, _Zcurve;
  bool _SelfStart = true;
  bool _ConsiderInialValues = true;  // capture the element's values on every start

  void Animate() override;
  // The element keeps its last look.
  void StopAnimating() override;

  float CurveTime() const { return mfValue; }
  bool IsAnimating() const { return mbIsAnimating && !mbISAnimationStop; }

  void start() override;
  void update() override;
  void onDisable() override { StopAnimating(); }

 private:
  void Cache();
  void Apply();

  engine::Ref<engine::RectTransform> mRectTransform;
  engine::Ref<engine::Image> mImage;
  engine::Vec3 mInitialAnchoredPosition{0, 0, 0};
  engine::Vec3 mInitialRotation{0, 0, 0};
  engine::Vec3 mInitialScale{0, 0, 0};
  engine::Color mInitialColor = engine::Color::white();
  float mInitialFill = 0;
  float mInitialAlpha = 1;
  engine::Color mTargetColor = engine::Color::white();
  float mfValue = 0;
  bool mbIsAnimating = false;
  bool mbISAnimationStop = false;
};

class MoveAroundUI : public ActionScript {
 public:
  // Squared distance at which the element counts as arrived.
  static constexpr float kArrived = 9.9999994e-11f;

  std::vector<engine::ObjectRef> _TargetPoints;  // their local positions are read once before the first frame
  engine::Curve _SpeedCurve;                     // units per second against the curve time
  bool _LookAtTarget = false;                    // turn the element's x axis towards the next target
  bool _SelfStart = true;
  bool _Loop = false;      // wrap from the last target to the first
  bool _PingPong = false;  // reverse at both ends
  // With neither: a one-way journey that ends on the last target.

  // Back to target 0 and off along the path.
  void Animate() override;
  // The element stays where it is.
  void StopAnimating() override;

  int CurrentTarget() const { return mICount; }
  bool IsMoving() const;

  void start() override;

 private:
  engine::Routine StartAnimation_Movment();
  // False when a one-way journey has reached its end.
  bool ChooseNextTarget();
  engine::Vec3 LocalPosition() const;
  void SetLocalPosition(engine::Vec3 p);

  std::vector<engine::Vec3> mTargets;
  // Where we last put the element: reading a rect's local position back can differ from what was
  // written by a rounding step, which must not keep the element from arriving.
  engine::Vec3 mPosition{0, 0, 0};
  int mICount = 0;
  int mIDir = 1;
  float mfValue = 0;
  float mfSpeed = 0;
  float mfMultiplier = 0;
  engine::RoutineId mRoutine = 0;
};
