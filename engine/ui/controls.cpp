/*
 * Implements how the button, toggle, slider and text field react to input. User edits check
 * isInteractable, while the setters called from code do not. A setter stores the value, refreshes
 * the visuals and then raises onValueChanged, skipping the event if nothing changed; the
 * WithoutNotify variants never raise it. Text reaches the field through filtered, whether set or
 * typed, so the content type and character limit apply either way.
 */
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"

#include <cctype>

namespace engine {

// ---- Button -------------------------------------------------------------------------------

void Button::press() {
  if (!isInteractable()) return;
  onClick.invoke();
}

// ---- Toggle -------------------------------------------------------------------------------

void Toggle::awake() {
  Selectable::awake();
  showGraphic();
}

void Toggle::setIsOn(bool on) {
  if (on == isOn_) return;
  // Stored before the event, so a handler that sets the same value again returns at the check
  // above instead of recursing.
  isOn_ = on;
  showGraphic();
  onValueChanged.invoke(on);
}

void Toggle::setIsOnWithoutNotify(bool on) {
  isOn_ = on;
  showGraphic();
}

void Toggle::flip() {
  if (!isInteractable()) return;
  setIsOn(!isOn_);
}

void Toggle::showGraphic() {
  if (Graphic* g = graphic.get()) g->setEnabled(isOn_);
}

// ---- Slider -------------------------------------------------------------------------------

void Slider::awake() {
  Selectable::awake();
  updateVisuals();
}

void Slider::setValue(float v) {
  v = clamp01(v);
  // Compared after clamping, so dragging on past an end raises no more events: at 1, an input of
  // 1.3 becomes 1 and returns.
  if (v == value_) return;
  value_ = v;
  updateVisuals();
  onValueChanged.invoke(value_);
}

void Slider::setValueWithoutNotify(float v) {
  value_ = clamp01(v);
  updateVisuals();
}

void Slider::onPointerDown(const PointerEventData& e) {
  Selectable::onPointerDown(e);
  setFromPointer(e.position);
}

void Slider::onDrag(const PointerEventData& e) { setFromPointer(e.position); }

void Slider::setFromPointer(Vec2 screen) {
  if (!isInteractable()) return;
  auto* rt = gameObject().getComponent<RectTransform>();
  if (!rt) return;
  UiRect r = rt->rect();
  Vec2 p = rt->screenToLocal(screen);
  bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  float extent = horizontal ? r.size.x : r.size.y;
  if (extent <= 0) return;
  // Fraction along the slider's axis from the low edge: in a rect from -100 to 100, x = 50 gives
  // 150 / 200 = 0.75. It can leave 0..1 when the pointer does; setValue clamps it.
  float t = horizontal ? (p.x - r.min.x) / extent : (p.y - r.min.y) / extent;
  if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) t = 1 - t;
  setValue(t);
}

void Slider::updateVisuals() {
  float v = value_;
  struct Anchors {
    Vec2 fillMin, fillMax, handleMin, handleMax;
  } a{};
  switch (direction) {
    case SliderDirection::LeftToRight: a = {{0, 0}, {v, 1}, {v, 0}, {v, 1}}; break;
    case SliderDirection::RightToLeft: a = {{1 - v, 0}, {1, 1}, {1 - v, 0}, {1 - v, 1}}; break;
    case SliderDirection::BottomToTop: a = {{0, 0}, {1, v}, {0, v}, {1, v}}; break;
    case SliderDirection::TopToBottom: a = {{0, 1 - v}, {1, 1}, {0, 1 - v}, {1, 1 - v}}; break;
  }
  if (RectTransform* f = fillRect.get()) f->setAnchors(a.fillMin, a.fillMax);
  if (RectTransform* h = handleRect.get()) h->setAnchors(a.handleMin, a.handleMax);
}

// ---- InputField ---------------------------------------------------------------------------

namespace {

// Splits UTF-8 into code points (malformed bytes count as one code point each).
template <typename Fn>
void forEachCodePoint(std::string_view s, Fn&& fn) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The high bits of the lead byte give the length: 0xC3 >> 5 is 6, so that sequence has two
    // bytes. A stray continuation byte matches no pattern and counts as one.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // A sequence cut short by the end of the input is passed on one byte at a time.
    if (i + len > s.size()) len = 1;
    fn(s.substr(i, len));
    i += len;
  }
}

size_t codePoints(std::string_view s) {
  size_t n = 0;
  forEachCodePoint(s, [&](std::string_view) { ++n; });
  return n;
}

}  // namespace

// Appends the acceptable code points of `in` to `existing`, which is itself taken as it is. The
// rules look at what has been accepted so far, so as a decimal number "-1.2.3" becomes "-1.23":
// the second point is dropped and the 3 still follows.
std::string InputField::filtered(std::string_view in, std::string_view existing) const {
  std::string out(existing);
  size_t count = codePoints(out);
  forEachCodePoint(in, [&](std::string_view cp) {
    // Zero or less means no limit. The count is in code points, not bytes.
    if (characterLimit > 0 && count >= static_cast<size_t>(characterLimit)) return;
    bool ascii = cp.size() == 1;
    char c = cp[0];
    bool digit = ascii && std::isdigit(static_cast<unsigned char>(c));
    // Multi-byte code points all count as letters, since isalpha can only judge single bytes.
    bool letter = !ascii || std::isalpha(static_cast<unsigned char>(c));
    bool ok = true;
    switch (contentType) {
      case ContentType::Standard:
      case ContentType::Password: ok = !(ascii && (c == '\n' || c == '\r')); break;
      case ContentType::IntegerNumber: ok = digit || (c == '-' && out.empty()); break;
      case ContentType::DecimalNumber:
        ok = digit || (c == '-' && out.empty()) || (c == '.' && out.find('.') == std::string::npos);
        break;
      case ContentType::Pin: ok = digit; break;
      case ContentType::Alphanumeric: ok = digit || letter; break;
      case ContentType::Name: ok = letter || (ascii && (c == ' ' || c == '\'' || c == '-')); break;
      case ContentType::EmailAddress:
        ok = digit || letter || (ascii && std::string_view("@.!#$%&'*+-/=?^_`{|}~").find(c) != std::string_view::npos);
        break;
    }
    if (!ok) return;
    out.append(cp);
    ++count;
  });
  return out;
}

void InputField::awake() {
  Selectable::awake();
  show();
}

void InputField::setText(std::string t) {
  std::string v = filtered(t, "");
  if (v == text_) return;
  text_ = std::move(v);
  show();
  onValueChanged.invoke(text_);
}

void InputField::setTextWithoutNotify(std::string t) {
  text_ = filtered(t, "");
  show();
}

void InputField::activateInputField() {
  if (!isInteractable()) return;
  focused_ = true;
}

void InputField::deactivateInputField() {
  if (!focused_) return;
  // Cleared before the event, so deactivating again from a handler, or a later deselect, does not
  // raise onEndEdit twice.
  focused_ = false;
  onEndEdit.invoke(text_);
}

void InputField::appendText(std::string_view utf8) {
  if (!focused_ || !isInteractable()) return;
  std::string v = filtered(utf8, text_);
  // Input that was rejected completely leaves the text unchanged and raises no event.
  if (v == text_) return;
  text_ = std::move(v);
  show();
  onValueChanged.invoke(text_);
}

void InputField::backspace() {
  if (!focused_ || !isInteractable() || text_.empty()) return;
  // Steps back over continuation bytes (10xxxxxx) to the lead byte, so a three-byte character is
  // removed whole and the text is not cut in the middle of one.
  size_t i = text_.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) --i;
  text_.erase(i);
  show();
  onValueChanged.invoke(text_);
}

void InputField::onSubmit() {
  if (focused_) deactivateInputField();
  else activateInputField();
}

void InputField::onDeselect() {
  Selectable::onDeselect();
  deactivateInputField();
}

void InputField::show() {
  if (Text* t = textComponent.get()) {
    // Masks by code point, so a two-byte character shows a single asterisk.
    if (contentType == ContentType::Password || contentType == ContentType::Pin)
      t->setText(std::string(codePoints(text_), '*'));
    else
      t->setText(text_);
  }
  if (Graphic* p = placeholder.get()) p->setEnabled(text_.empty());
}

}  // namespace engine
