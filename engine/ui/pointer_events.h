// Pointer events of one element for templates to bind (press, release, click), on elements
// that are not controls: a drag area, a backdrop that closes a popup.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/ui_event.h"
#include "engine/ui/ui_handlers.h"

namespace engine {

class PointerEvents : public Component, public PointerDownHandler, public PointerUpHandler, public PointerClickHandler {
 public:
  UiEvent<> pressed;   // pointer went down over the element
  UiEvent<> released;  // the pointer that pressed it went up
  UiEvent<> clicked;   // press and release over the element

  void onPointerDown(const PointerEventData&) override { pressed.invoke(); }
  void onPointerUp(const PointerEventData&) override { released.invoke(); }
  void onPointerClick(const PointerEventData&) override { clicked.invoke(); }
};

}  // namespace engine
