// A slider over 0..1 (continuous, no whole-number steps): pressing or dragging over it sets the
// value from the pointer; the fill and handle rects follow the value.
#pragma once

#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public DragHandler {
 public:
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<RectTransform> fillRect;    // stretched from the start to the value
  Ref<RectTransform> handleRect;  // placed at the value
  UiEvent<float> onValueChanged;

  float value() const { return value_; }
  // Clamped to 0..1; raises onValueChanged when the value changes.
  void setValue(float v);
  void setValueWithoutNotify(float v);

  void onPointerDown(const PointerEventData& e) override;
  void onDrag(const PointerEventData& e) override;
  void awake() override;

 private:
  void setFromPointer(Vec2 screen);
  void updateVisuals();
  float value_ = 0;
};

}  // namespace engine
