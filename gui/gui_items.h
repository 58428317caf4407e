// The GUI item classes over the engine's controls: button, image, input field, panel (a
// container passing requests to its children's items), text and toggle. Each caches the
// controls of its element when created; the colour operations fetch them again when missing.
#pragma once

#include "gui/gui_item.h"

#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

#include <string>
#include <vector>

// Base of the items that colour through the element's image.
class GUIItemWithImage : public GUIItem {
 public:
  void SetColor(engine::Color pValue) override;
  engine::Color GetColor() override;

 protected:
  engine::Image* CachedImage();
  engine::Ref<engine::Image> mImage;
};

class GUIItemButton : public GUIItemWithImage {
 public:
  void SetEnable(bool pEnable) override;
  // The button's click listener.
  void ButtonClickCallBack();
  void awake() override;

 protected:
  engine::Ref<engine::Button> mButton;
};

class GUIItemImage : public GUIItemWithImage {
 public:
  void awake() override;
  void start() override;
};

class GUIItemInputField : public GUIItemWithImage {
 public:
  void SetEnable(bool pEnable) override;
  // The input field's end-of-edit listener.
  void SubmitString(const std::string& pText);
  void awake() override;

 protected:
  engine::Ref<engine::InputField> mInputField;
};

class GUIItemPanel : public GUIItemWithImage {
 public:
  // The element's direct children, in order.
  std::vector<engine::ObjectRef> _ChildObjects;

  void SetEnable(bool pEnable) override;
  void LoadAnimationStateType(eAnimatedStateType pType) override;
  void SetGUIItemManager(GUIItemsManager* pManager) override;
  int AnimateToState(eAnimatedStateType pType, Action pAction, bool pbImmediate) override;
  void awake() override;

 private:
  void CollectChildren();
};

class GUIItemText : public GUIItem {
 public:
  void SetColor(engine::Color pValue) override;
  engine::Color GetColor() override;
  void awake() override;

 protected:
  engine::Text* CachedText();
  engine::Ref<engine::Text> mText;
};

class GUIItemToggle : public GUIItem {
 public:
  void SetEnable(bool pEnable) override;
  // Public entry the template binds to the toggle's change event.
  void CallBack();
  void awake() override;

 protected:
  engine::Ref<engine::Toggle> mToggle;
};
