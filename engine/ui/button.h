// A push button: raises onClick on a press and release over it, or on submit while selected.
#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Button : public Selectable, public PointerClickHandler, public SubmitHandler {
 public:
  UiEvent<> onClick;

  // Clicks it as the pointer would; nothing when it is not interactable.
  void press();

  void onPointerClick(const PointerEventData&) override { press(); }
  void onSubmit() override { press(); }
};

}  // namespace engine
