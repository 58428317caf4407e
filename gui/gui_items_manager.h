// GUIItemsManager: the component on a screen's root (base of every screen class). Animates all
// its items to one state at once and reports when the last one is done, receives the items'
// clicks and text, watches the back key and the screen orientation, and can make the whole
// screen non-interactive through its canvas group.
#pragma once

#include "gui/gui_types.h"

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/scene3d/camera.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"

#include <cstdint>
#include <string>

class GUIItem;
class ScreenManager;

class GUIItemsManager : public engine::Component {
 public:
  // Told at the end of every screen-wide animation.
  Action ActionCompleteCallBack;
  // Given the UI selection when the screen is initialised or enabled.
  engine::Ref<engine::Selectable> _FirstSelectable;
  // Sorting order of the screen's canvas.
  int _RenderingOrder = 0;
  // The manager that loaded the screen.
  engine::Ref<ScreenManager> _ScreenManager;
  // Mirror of the last SetEnable; screens test it before acting on a button or the back key.
  bool _IsButtonInteractable = true;

  virtual void OnSelectedEvent(GUIItem* pItem);
  virtual void OnInputFieldEvent(GUIItem* pItem, const std::string& pText);
  virtual void SetEnable(bool pEnable);
  virtual void SetPreEntry();
  virtual void BeginEntry(Action pAction);
  virtual void BeginExit(Action pAction);
  virtual void OnBackButtonPressed();
  virtual void ScreenOrientationChanged();
  virtual void OnExitCallBack();

  void Init(engine::EventSystem* pSystem, engine::Ref<engine::Camera> pCamera);
  void AssignFirstSelected(engine::GameObject* pSelectableObj);
  void InitializeChildGUI();
  void LoadAnimationStatetype(eAnimatedStateType pType);
  void SetAnimationStateWithType(eAnimatedStateType pType);
  // Animates every item (through the direct children of the root) to the state; pAction is
  // called once, when the last started animation has ended (at once when none started).
  void AnimateToState(eAnimatedStateType pType, Action pAction, bool pImmediate);
  // One item animation of the current request ended.
  void OnAnimationCallBack();

  bool IsAnimating() const { return mbAnimating; }
  bool IsInteractable() const { return mbInteractable; }
  eGUIOrientation Orientation() const { return mGUIOrientation; }
  engine::CanvasGroup* CanvasGroup() const { return mCanvasGroup.get(); }

  void update() override;

 protected:
  // Switches the layout when the screen turned (height >= width is portrait).
  void CheckOrientation();

  engine::Ref<engine::CanvasGroup> mCanvasGroup;
  int miExpectedCallBacks = 0;
  int miCallBacks = 0;
  bool mbAnimating = false;
  bool mbInteractable = true;
  Action mActionCallBack;
  eGUIOrientation mGUIOrientation = eGUIOrientation::Portrait;
  engine::Ref<engine::EventSystem> mEventSystem;

 private:
  void FinishAnimation();
  bool mbStartingItems = false;
  uint64_t miAnimationRequest = 0;
};
