/*
 * Connects the engine's controls to the item interface: clicks and finished edits go to the screen
 * through ReportSelected and ReportInput, while enabling and colour go from the screen to the
 * control. Leaf items touch only their own element. A panel hands most requests on to the items of
 * its direct children, and nested panels repeat this, so one call can reach a whole subtree.
 * Controls are fetched in awake, which must run before SetEnable can have an effect on a leaf.
 */
#include "gui/gui_items.h"

#include "gui/gui_animator.h"
#include "gui/gui_items_manager.h"

#include "engine/core/log.h"

// ---- image colour ---------------------------------------------------------------------------

engine::Image* GUIItemWithImage::CachedImage() {
  // An empty reference triggers a new lookup, so colouring also works before awake or with an
  // image added later.
  if (!mImage) mImage = gameObject().getComponent<engine::Image>();
  return mImage.get();
}

void GUIItemWithImage::SetColor(engine::Color pValue) {
  if (engine::Image* img = CachedImage()) img->color = pValue;
}

engine::Color GUIItemWithImage::GetColor() {
  engine::Image* img = CachedImage();
  return img ? img->color : engine::Color(1, 1, 1, 1);
}

// ---- button ---------------------------------------------------------------------------------

void GUIItemButton::awake() {
  meGUIItemType = eGUI_ITEM_TYPE::Button;
  mButton = gameObject().getComponent<engine::Button>();
  mImage = gameObject().getComponent<engine::Image>();
  if (engine::Button* b = mButton.get()) {
    // The listener keeps a reference and tests it, not a bare this, so a click arriving after the
    // item is gone does nothing.
    engine::Ref<GUIItemButton> self(this);
    b->onClick.add([self] {
      if (self) self->ButtonClickCallBack();
    });
  }
}

void GUIItemButton::SetEnable(bool pEnable) {
  if (engine::Button* b = mButton.get()) b->setInteractable(pEnable);
}

void GUIItemButton::ButtonClickCallBack() { ReportSelected(); }

// ---- image ----------------------------------------------------------------------------------

void GUIItemImage::awake() { mImage = gameObject().getComponent<engine::Image>(); }
// Until start runs, ItemType() still returns the Panel default of the base class.
void GUIItemImage::start() { meGUIItemType = eGUI_ITEM_TYPE::Image; }

// ---- input field ----------------------------------------------------------------------------

void GUIItemInputField::awake() {
  meGUIItemType = eGUI_ITEM_TYPE::InputField;
  mInputField = gameObject().getComponent<engine::InputField>();
  mImage = gameObject().getComponent<engine::Image>();
  if (engine::InputField* f = mInputField.get()) {
    // Held and tested as in the button, because the field may outlive the item.
    engine::Ref<GUIItemInputField> self(this);
    f->onEndEdit.add([self](const std::string& text) {
      if (self) self->SubmitString(text);
    });
  }
}

void GUIItemInputField::SetEnable(bool pEnable) {
  if (engine::InputField* f = mInputField.get()) f->setInteractable(pEnable);
}

void GUIItemInputField::SubmitString(const std::string& pText) { ReportInput(pText); }

// ---- panel ----------------------------------------------------------------------------------

void GUIItemPanel::awake() {
  meGUIItemType = eGUI_ITEM_TYPE::Panel;
  mImage = gameObject().getComponent<engine::Image>();
  CollectChildren();
}

void GUIItemPanel::CollectChildren() {
  _ChildObjects.clear();
  // Children already marked for destruction are left out, so later requests do not reach them.
  for (engine::GameObject* c : gameObject().children())
    if (!c->destroyPending()) _ChildObjects.emplace_back(c);
}

// Works on the list as last collected and does not refresh it; the panel's own image is not
// affected.
void GUIItemPanel::SetEnable(bool pEnable) {
  for (const engine::ObjectRef& child : _ChildObjects)
    if (child)
      if (auto* item = child->getComponent<GUIItem>()) item->SetEnable(pEnable);
}

void GUIItemPanel::LoadAnimationStateType(eAnimatedStateType pType) {
  engine::log::info("Load type " + std::string(EnumName(pType)));
  if (auto* animator = gameObject().getComponent<GUIAnimator>()) animator->LoadAnimationStateWithType(pType);
  // Refreshes the list first, so children added since the last collection also receive the state.
  CollectChildren();
  for (const engine::ObjectRef& child : _ChildObjects)
    if (child)
      if (auto* item = child->getComponent<GUIItem>()) item->LoadAnimationStateType(pType);
}

void GUIItemPanel::SetGUIItemManager(GUIItemsManager* pManager) {
  _GuiItemsManager = pManager;
  CollectChildren();
  for (const engine::ObjectRef& child : _ChildObjects)
    if (child)
      if (auto* item = child->getComponent<GUIItem>()) item->SetGUIItemManager(pManager);
}

// Returns the number of animations started in the whole subtree, which is the number of pAction
// calls to expect. A panel that starts its own animation and has two leaf children, one of which
// starts one, returns 2. pAction is passed on without being moved, since each started animation
// needs it.
int GUIItemPanel::AnimateToState(eAnimatedStateType pType, Action pAction, bool pbImmediate) {
  int started = 0;
  if (auto* animator = gameObject().getComponent<GUIAnimator>())
    if (animator->AnimateToState(pType, pAction, pbImmediate)) ++started;
  for (const engine::ObjectRef& child : _ChildObjects)
    if (child)
      if (auto* item = child->getComponent<GUIItem>()) started += item->AnimateToState(pType, pAction, pbImmediate);
  return started;
}

// ---- text -----------------------------------------------------------------------------------

void GUIItemText::awake() {
  meGUIItemType = eGUI_ITEM_TYPE::Text;
  mText = gameObject().getComponent<engine::Text>();
}

engine::Text* GUIItemText::CachedText() {
  if (!mText) mText = gameObject().getComponent<engine::Text>();
  return mText.get();
}

void GUIItemText::SetColor(engine::Color pValue) {
  if (engine::Text* t = CachedText()) t->color = pValue;
}

engine::Color GUIItemText::GetColor() {
  engine::Text* t = CachedText();
  return t ? t->color : engine::Color(1, 1, 1, 1);
}

// ---- toggle ---------------------------------------------------------------------------------

void GUIItemToggle::awake() {
  meGUIItemType = eGUI_ITEM_TYPE::Toggle;
  mToggle = gameObject().getComponent<engine::Toggle>();
}

void GUIItemToggle::SetEnable(bool pEnable) {
  if (engine::Toggle* t = mToggle.get()) t->setInteractable(pEnable);
}

// awake adds no listener for the toggle, so a change is reported only when something calls this
// method, such as the registered template method.
void GUIItemToggle::CallBack() { ReportSelected(); }
