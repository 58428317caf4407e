/*
 * Turns pointer and submit input into events on UI objects and keeps the selection. A press
 * records the pressed, clickable and dragged objects; later moves and the release work from those
 * records, and the release clears them. Selection is separate and outlives the press: it decides
 * where submit, navigation and text go. Hit tests collect a new draw list each time, so they
 * follow the current layout.
 */
#include "engine/ui/event_system.h"

#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"

namespace engine {
namespace {
Ref<EventSystem> gCurrent;
}

EventSystem* EventSystem::current() { return gCurrent.get(); }

void EventSystem::awake() { gCurrent = this; }
void EventSystem::onEnable() { gCurrent = this; }
void EventSystem::onDestroy() {
  // Clears the slot only if it is still its own, so a system that was replaced can go away without
  // unsetting its successor.
  if (gCurrent.get() == this) gCurrent.reset();
}

void EventSystem::setSelectedGameObject(GameObject* obj) {
  GameObject* old = selected_.get();
  if (old == obj) return;
  // Set before the handlers run, so they already see the new selection, and a change they make
  // shows up in the check below.
  selected_ = obj;
  if (old) executeEvent<SelectHandler>(old, [](SelectHandler& h) { h.onDeselect(); });
  // A deselect handler may have moved the selection on; then that choice stands.
  if (obj && selected_.get() == obj) executeEvent<SelectHandler>(obj, [](SelectHandler& h) { h.onSelect(); });
}

GameObject* EventSystem::raycast(Vec2 screen) {
  collectUiDrawList(world(), scratch_);
  // What is drawn last lies on top, so the search runs backwards and the first hit wins. Graphics
  // that are no raycast target, or whose groups do not block, let the pointer through to what is
  // behind.
  for (auto it = scratch_.rbegin(); it != scratch_.rend(); ++it) {
    if (!it->graphic->raycastTarget || !it->blocksRaycasts) continue;
    if (it->contains(screen)) return &it->graphic->gameObject();
  }
  return nullptr;
}

void EventSystem::pointerPressed(Vec2 pos) {
  GameObject* hit = raycast(pos);
  pressPosition_ = lastPosition_ = pos;
  PointerEventData e{pos, pos, nullptr};
  // Pressing selects what can be selected there and deselects otherwise.
  setSelectedGameObject(findEventHandler<SelectHandler>(hit));
  GameObject* down = findEventHandler<PointerDownHandler>(hit);
  GameObject* click = findEventHandler<PointerClickHandler>(hit);
  // An object that handles only clicks still counts as pressed, so it is sent the pointer-up on
  // release.
  pressed_ = down ? down : click;
  clickable_ = click;
  dragging_ = findEventHandler<DragHandler>(hit);
  e.pressed = pressed_.get();
  if (down) executeEvent<PointerDownHandler>(down, [&](PointerDownHandler& h) { h.onPointerDown(e); });
}

void EventSystem::pointerDragged(Vec2 pos) {
  // A pointer held still sends no drag events.
  if (pos == lastPosition_) return;
  lastPosition_ = pos;
  // The drag stays with the object found at the press, even after the pointer has left it.
  if (GameObject* d = dragging_.get()) {
    PointerEventData e{pos, pressPosition_, pressed_.get()};
    executeEvent<DragHandler>(d, [&](DragHandler& h) { h.onDrag(e); });
  }
}

void EventSystem::pointerReleased(Vec2 pos) {
  GameObject* hit = raycast(pos);
  PointerEventData e{pos, pressPosition_, pressed_.get()};
  if (GameObject* p = pressed_.get())
    executeEvent<PointerUpHandler>(p, [&](PointerUpHandler& h) { h.onPointerUp(e); });
  GameObject* click = findEventHandler<PointerClickHandler>(hit);
  // A click needs press and release to find the same click handler: pressing one button and
  // letting go over another does nothing, while sliding off and back still clicks.
  if (click && click == clickable_.get())
    executeEvent<PointerClickHandler>(click, [&](PointerClickHandler& h) { h.onPointerClick(e); });
  pressed_.reset();
  clickable_.reset();
  dragging_.reset();
}

// Sends the whole press sequence straight to the object with no hit test, so it works on covered
// objects too. Without a RectTransform the reported position is (0, 0).
void EventSystem::click(GameObject* obj) {
  if (!obj) return;
  Vec2 pos{0, 0};
  if (auto* rt = obj->getComponent<RectTransform>()) pos = rt->screenBounds().center();
  PointerEventData e{pos, pos, obj};
  setSelectedGameObject(findEventHandler<SelectHandler>(obj));
  executeEvent<PointerDownHandler>(obj, [&](PointerDownHandler& h) { h.onPointerDown(e); });
  executeEvent<PointerUpHandler>(obj, [&](PointerUpHandler& h) { h.onPointerUp(e); });
  executeEvent<PointerClickHandler>(obj, [&](PointerClickHandler& h) { h.onPointerClick(e); });
}

void EventSystem::navigate(MoveDirection dir) {
  GameObject* sel = selected_.get();
  // A selected object without a Selectable is treated like no selection.
  Selectable* from = sel ? sel->getComponent<Selectable>() : nullptr;
  if (!from) {
    // Nothing selected yet: the first interactable selectable starts the navigation.
    for (Selectable* s : world().findObjectsOfType<Selectable>())
      if (s->isInteractable() && s->navigation.mode != NavigationMode::None) {
        setSelectedGameObject(&s->gameObject());
        return;
      }
    return;
  }
  if (Selectable* next = from->findSelectable(dir)) setSelectedGameObject(&next->gameObject());
}

void EventSystem::textInput(std::string_view utf8) {
  // Selection alone is not enough: appendText ignores the text unless the field is focused.
  if (GameObject* sel = selected_.get())
    if (auto* f = sel->getComponent<InputField>()) f->appendText(utf8);
}

void EventSystem::backspace() {
  if (GameObject* sel = selected_.get())
    if (auto* f = sel->getComponent<InputField>()) f->backspace();
}

void EventSystem::update() {
  const Input& in = world().input();
  Vec2 pos = in.pointerPosition();
  if (in.pointerDown()) pointerPressed(pos);
  // The frame of the press is left out, as pointerPressed has already handled that position.
  if (in.pointerHeld() && !in.pointerDown()) pointerDragged(pos);
  // Handled after the press, so a tap that begins and ends within one frame still clicks.
  if (in.pointerUp()) pointerReleased(pos);
  // Comes after the pointer, so submit goes to whatever a press in this frame has just selected.
  if (in.submitPressed())
    if (GameObject* sel = selected_.get()) executeEvent<SubmitHandler>(sel, [](SubmitHandler& h) { h.onSubmit(); });
}

}  // namespace engine
