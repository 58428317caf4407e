// Interfaces a component implements to hear pointer, selection and submit events from the
// EventSystem. The event system looks for them on the object under the pointer and its parents.
#pragma once

#include "engine/core/math.h"

namespace engine {

class GameObject;

struct PointerEventData {
  Vec2 position{0, 0};       // screen pixels, origin bottom left
  Vec2 pressPosition{0, 0};  // where the press began
  GameObject* pressed = nullptr;
};

class PointerDownHandler {
 public:
  virtual void onPointerDown(const PointerEventData& e) = 0;
 protected:
  virtual ~PointerDownHandler() = default;
};

class PointerUpHandler {
 public:
  virtual void onPointerUp(const PointerEventData& e) = 0;
 protected:
  virtual ~PointerUpHandler() = default;
};

// Press and release on the same object.
class PointerClickHandler {
 public:
  virtual void onPointerClick(const PointerEventData& e) = 0;
 protected:
  virtual ~PointerClickHandler() = default;
};

// The pointer moved while held after a press on this object.
class DragHandler {
 public:
  virtual void onDrag(const PointerEventData& e) = 0;
 protected:
  virtual ~DragHandler() = default;
};

// The object became or stopped being the event system's current selection.
class SelectHandler {
 public:
  virtual void onSelect() = 0;
  virtual void onDeselect() = 0;
 protected:
  virtual ~SelectHandler() = default;
};

// The submit button was pressed while the object was selected.
class SubmitHandler {
 public:
  virtual void onSubmit() = 0;
 protected:
  virtual ~SubmitHandler() = default;
};

}  // namespace engine
