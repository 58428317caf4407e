// GUIItem: the component on one element of a screen that gives the screen framework a uniform
// face over the element's control: enabling, colour, animation requests to the element's
// GUIAnimator, and clicks and text reported to the screen (a GUIItemsManager).
#pragma once

#include "gui/gui_types.h"

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_color.h"

#include <string>

class GUIItemsManager;

class GUIItem : public engine::Component {
 public:
  // The screen this item reports to (set by the template or SetGUIItemManager).
  engine::Ref<GUIItemsManager> _GuiItemsManager;

  // Make the control interactable or not. Base: nothing.
  virtual void SetEnable(bool pEnable);
  // The control's colour. Base: nothing / opaque white.
  virtual void SetColor(engine::Color pValue);
  virtual engine::Color GetColor();
  // Apply a stored animation state at once.
  virtual void LoadAnimationStateType(eAnimatedStateType pType);
  virtual void SetGUIItemManager(GUIItemsManager* pManager);
  // Start an animation to a state; returns how many times pAction will be called.
  virtual int AnimateToState(eAnimatedStateType pType, Action pAction, bool pbImmediate);
  // Record the element's current look as a state.
  virtual void SetAnimationStateWithType(eAnimatedStateType pType);

  eGUI_ITEM_TYPE ItemType() const { return meGUIItemType; }

 protected:
  // Reporting to the screen; an item without a screen reports to nobody.
  void ReportSelected();
  void ReportInput(const std::string& pText);

  eGUI_ITEM_TYPE meGUIItemType = eGUI_ITEM_TYPE::Panel;
};
