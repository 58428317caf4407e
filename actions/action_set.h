// CActionSet: the runner. A component on a scene object of its own ("Action Set") that steps one
// main action (usually the root of a tree) from the engine's physics-step, frame or late-frame
// hook, with the measured delta time or a fixed 0.02 s per call.
#pragma once

#include <functional>

#include "actions/action.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace QMFramework::CAction {

enum class eActionUpdateMode : int {
  FixedUpdate_FPSDependant = 0,    // every physics step, the step's delta time
  FixedUpdate_FPSIndependant = 1,  // every physics step, 0.02
  Update_FPSDependant = 2,         // every frame, the frame's delta time
  Update_FPSIndependant = 3,       // every frame, 0.02 (a 1 s action takes 51 frames)
  LateUpdate_FPSDependant = 4,     // every frame after all frame updates, the frame's delta time
  LateUpdate_FPSIndependant = 5,   // every frame after all frame updates, 0.02
};

class CActionSet : public engine::Component {
 public:
  using CActionSetDelegate = std::function<void()>;
  static constexpr float kFixedStep = 0.02f;

  // A new runner on a new root object "Action Set" of the current world; the action is not started.
  static engine::Ref<CActionSet> CreateWithMainAction(
      CActionPtr tAction, CActionSetDelegate pDelegate = nullptr,
      eActionUpdateMode pUpdateMode = eActionUpdateMode::Update_FPSDependant);
  // The same, and the action is started before this returns (a zero-duration action has completed).
  static engine::Ref<CActionSet> CreateAndRunWithMainAction(
      CActionPtr tAction, CActionSetDelegate pDelegate = nullptr,
      eActionUpdateMode pUpdateMode = eActionUpdateMode::Update_FPSDependant);

  // Starts the main action, or restarts it from the beginning.
  void Play();
  void Resume();
  void Pause();
  void Skip();
  void setTimeModifier(float pTimeModifier);
  // Forgets the delegate and destroys the runner's object (at the end of the frame step); no
  // completion is reported and every target keeps the value of the last applied step.
  void Stop();

  const CActionPtr& MainAction() const { return mMainAction; }
  eActionUpdateMode UpdateMode() const { return meUpdateMode; }

  void fixedUpdate() override;
  void update() override;
  void lateUpdate() override;
  void onDestroy() override;

 private:
  static engine::Ref<CActionSet> createRunner();
  void SetAction(CActionPtr tAction, CActionSetDelegate pDelegate, eActionUpdateMode pUpdateMode);
  void RunAction(CActionPtr tAction, CActionSetDelegate pDelegate, eActionUpdateMode pUpdateMode);
  void AllAnimationsComplete(CAction& pAction);
  void step(eActionUpdateMode pDependant, eActionUpdateMode pIndependant);

  CActionSetDelegate mDelegate;
  CActionPtr mMainAction;
  eActionUpdateMode meUpdateMode = eActionUpdateMode::Update_FPSDependant;
  bool mbStopped = false;
};

using CActionSetDelegate = CActionSet::CActionSetDelegate;

}  // namespace QMFramework::CAction
