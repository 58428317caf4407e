/*
 * Forwards animation requests to the GUIAnimator on the same element, and selection and text
 * reports to the screen in _GuiItemsManager. Enabling and colour have inert defaults for items
 * without such a control. The animator is looked up at each call, so it may be added after the
 * item; without an animator or a screen the calls do nothing.
 */
#include "gui/gui_item.h"

#include "gui/gui_animator.h"
#include "gui/gui_items_manager.h"

#include "engine/core/object.h"

void GUIItem::SetEnable(bool) {}
void GUIItem::SetColor(engine::Color) {}
engine::Color GUIItem::GetColor() { return engine::Color(1, 1, 1, 1); }

void GUIItem::LoadAnimationStateType(eAnimatedStateType pType) {
  if (auto* animator = gameObject().getComponent<GUIAnimator>()) animator->LoadAnimationStateWithType(pType);
}

void GUIItem::SetGUIItemManager(GUIItemsManager* pManager) { _GuiItemsManager = pManager; }

int GUIItem::AnimateToState(eAnimatedStateType pType, Action pAction, bool pbImmediate) {
  auto* animator = gameObject().getComponent<GUIAnimator>();
  if (!animator) return 0;
  // A result of 0 means that pAction will not be called, so a screen adding up these results does
  // not wait for this item.
  return animator->AnimateToState(pType, std::move(pAction), pbImmediate) ? 1 : 0;
}

void GUIItem::SetAnimationStateWithType(eAnimatedStateType pType) {
  if (auto* animator = gameObject().getComponent<GUIAnimator>()) animator->SetAnimationStateWithType(pType);
}

void GUIItem::ReportSelected() {
  if (GUIItemsManager* m = _GuiItemsManager.get()) m->OnSelectedEvent(this);
}

void GUIItem::ReportInput(const std::string& pText) {
  if (GUIItemsManager* m = _GuiItemsManager.get()) m->OnInputFieldEvent(this, pText);
}
