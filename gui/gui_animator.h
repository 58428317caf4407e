// GUIAnimator: the named looks of one screen element (GUIAnimationState: rect, rotation, scale,
// colour, and the time, delay and curve to reach it) and the animation between them. A request
// compares the element with the target look, builds one action per differing property, and runs
// them together after the delay, eased by the state's curve, at 0.02 s per frame.
#pragma once

#include "gui/gui_types.h"

#include "actions/action_set.h"

#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_color.h"

#include <cstdint>
#include <vector>

class GUIItem;

struct GUIAnimationState {
  eAnimatedStateType _AnimatedStateType = eAnimatedStateType::PTPreEnter;
  engine::Curve _Curve = engine::Curve::linear(0, 0, 1, 1);
  engine::Vec3 _Position{0, 0, 0};     // anchored position
  engine::Vec2 _Size{1, 1};            // size delta
  engine::Vec2 _AnchorMin{0, 0};
  engine::Vec2 _AnchorMax{1, 1};
  engine::Vec2 _Pivot{0.5f, 0.5f};
  engine::Vec3 _Rotation{0, 0, 0};     // world Euler angles, degrees
  engine::Vec3 _Scale{1, 1, 1};        // local scale
  engine::Color _Color{1, 1, 1, 1};    // the item's colour
  float _AnimationTime = 1;            // seconds of every property change
  float _Delay = 0;                    // seconds before the changes start
};

class GUIAnimator : public engine::Component {
 public:
  // Properties whose squared difference (summed over components) is below this do not animate.
  static constexpr float kDifferenceThreshold = 0.001f;

  std::vector<GUIAnimationState> _GUIAnimationState;
  eAnimatedStateType _EditorCurrentAnimationState = eAnimatedStateType::None;
  bool _EditorStateExisting = false;

  // Starts an animation to the state; false (and pActionComplete never called) when the
  // animator has no such state. A running animation is stopped where it is, without its callback.
  bool AnimateToState(eAnimatedStateType pType, Action pActionComplete, bool pbImmediate);
  // The last state of that name, or null.
  GUIAnimationState* GetAnimationStateWithType(eAnimatedStateType pType);
  // Applies a state at once.
  void LoadAnimationStateWithType(eAnimatedStateType pType);
  // Records the current look into the state (appending a new state when there is none).
  void SetAnimationStateWithType(eAnimatedStateType pType);
  void RemoveAnimationState(eAnimatedStateType pType);
  void ClearAllAnimationState();

  // An animation is running (its runner still steps).
  bool IsAnimating() const;

  void awake() override;
  void onDestroy() override { StopAllActions(); }

 private:
  void Cache();
  void AddAnimationState(GUIAnimationState tData);
  void StopAllActions();
  void OnAnimationsComplete(uint64_t pRequest);

  engine::Ref<engine::RectTransform> mRectTransform;
  engine::Ref<GUIItem> mItem;
  Action mOnAnimationComplete;
  GUIAnimationState mTargetAnimationState;
  engine::Ref<QMFramework::CAction::CActionSet> mActionSet;
  uint64_t miRequest = 0;  // serial of the latest request
};
