// A one-line text entry. A click (or submit) starts editing; typed text arrives from the
// platform through EventSystem::textInput; submit, or moving the selection away, ends editing
// and raises onEndEdit with the text.
#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event.h"

#include <string>
#include <string_view>

namespace engine {

enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Name, EmailAddress, Password, Pin };

class InputField : public Selectable, public PointerClickHandler, public SubmitHandler {
 public:
  Ref<Text> textComponent;  // shows the text (masked for passwords and pins)
  Ref<Graphic> placeholder; // shown while the text is empty
  int characterLimit = 0;   // code points; 0 is no limit
  ContentType contentType = ContentType::Standard;
  UiEvent<const std::string&> onValueChanged;
  UiEvent<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  // Applies the limit and the content type, raises onValueChanged when it changes.
  void setText(std::string t);
  void setTextWithoutNotify(std::string t);

  bool isFocused() const { return focused_; }
  void activateInputField();
  // Ends editing; raises onEndEdit once per editing session.
  void deactivateInputField();
  // Typed text (UTF-8) and deletion of the last code point, while focused.
  void appendText(std::string_view utf8);
  void backspace();

  void onPointerClick(const PointerEventData&) override { activateInputField(); }
  void onSubmit() override;
  void onDeselect() override;
  void awake() override;
  void onDisable() override { deactivateInputField(); }

 private:
  std::string filtered(std::string_view in, std::string_view existing) const;
  void show();
  std::string text_;
  bool focused_ = false;
};

}  // namespace engine
