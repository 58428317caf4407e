// The flick lesson on the tutorial overlay: freezes play, shows a hand that presses the screen
// and drags along four way points while a dotted curve bends with it, and repeats itself in a
// fresh overlay until the first finger lift (or the submit button) dismisses it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

#include <vector>

namespace engine {
class RectTransform;
}

class TutorialScript : public engine::Component {
 public:
  enum class eLessonTypes { None = 0, Step1 = 1, Step2 = 2, Step3 = 3, Step4 = 4 };

  // Canvas objects of the overlay (scene settings).
  std::vector<engine::ObjectRef> _PathImg;  // the dots of the demonstration curve, nearest first
  engine::ObjectRef _GoHandRelease;         // the open hand shown before the press
  engine::ObjectRef _HandPressImg;          // the press ring that grows under the finger
  engine::ObjectRef _HandImg;               // the dragging hand
  engine::ObjectRef _GoLefEnd;              // way points of the drag
  engine::ObjectRef _GoMiddle;
  engine::ObjectRef _GoUp;

  eLessonTypes meLessonTypes = eLessonTypes::None;
  engine::Vec3 mV3AddValue{-190, -100, 0};        // added to every curve dot
  engine::Vec3 _V3InitialVelocity{150, 158, 0};   // base velocity of the curve, canvas units
  engine::Vec3 _V3Start1{0, 0, 0};                // subtracted from the hand position
  engine::Vec3 _V3End1{0, 0, 0};                  // target of step 1
  engine::Vec3 mV3TargetPosition{0, 0, 0};        // target of steps 2 to 4
  engine::Vec3 _V3CurrentVelocity{0, 0, 0};
  float _fangle = 10;

  // Hand speed along the drag (canvas units per second), the press ring's growth per second
  // and the x scale at which the press counts as made.
  static constexpr float kHandSpeed = 60.0f;
  static constexpr float kPressGrowth = 1.9f;
  static constexpr float kPressedScale = 0.7f;
  static constexpr float kFirstPressWait = 0.9f;
  static constexpr float kPressRepeat = 0.01f;

  // Places every dot of _PathImg on the curve for the hand's current position.
  void DrawCurve();
  // The press ring's rect transform as cached at start (null before start).
  engine::RectTransform* PressTransform() const { return mRtHandPress.get(); }
  // The overlay that took over at the end of this pass, if any.
  engine::GameObject* Replacement() const { return mReplacement.get(); }

 protected:
  void start() override;
  void update() override;

 private:
  engine::Routine PressAnimation(float pfFirstWait);
  void HandStep();
  // One move of the hand towards the target, then the curve follows.
  void MoveHand(const engine::Vec3& pV3Target);
  bool CheckDismissal();
  void EndOverlay();

  engine::Ref<engine::RectTransform> mRtHandPress;
  engine::ObjectRef mReplacement;
  bool mbEnded = false;
};
