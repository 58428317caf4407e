// An on/off control: a click or submit flips it; `graphic` (the check mark) shows while on.
#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Toggle : public Selectable, public PointerClickHandler, public SubmitHandler {
 public:
  Ref<Graphic> graphic;
  UiEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  // Raises onValueChanged when the value changes.
  void setIsOn(bool on);
  void setIsOnWithoutNotify(bool on);

  void onPointerClick(const PointerEventData&) override { flip(); }
  void onSubmit() override { flip(); }
  void awake() override;

 private:
  void flip();
  void showGraphic();
  bool isOn_ = false;
};

}  // namespace engine
