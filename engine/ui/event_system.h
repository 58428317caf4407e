// The event system: once per frame it hit-tests the primary pointer against the canvases (top
// first, only raycast-target graphics under canvas groups that block raycasts), sends press,
// release, drag and click (press and release over the same object) to the handlers of the hit
// object or its nearest parent that has one, keeps the current selection with its select and
// deselect events, and moves it to the next selectable on navigation.
//
// The platform feeds what the engine's Input does not carry: navigation (arrow keys, d-pad) through
// navigate(), typed text through textInput() / backspace(). The submit key comes from Input.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_handlers.h"

#include <string_view>
#include <vector>

namespace engine {

class EventSystem : public Component {
 public:
  // The most recently enabled event system that still exists, or null.
  static EventSystem* current();

  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  // Deselects the old object and selects the new one (null clears the selection).
  void setSelectedGameObject(GameObject* obj);

  // The topmost raycast-target object under a screen point, or null.
  GameObject* raycast(Vec2 screen);

  void navigate(MoveDirection dir);
  void textInput(std::string_view utf8);
  void backspace();

  // A press and release over `obj` as the pointer would give them (selection, press, release,
  // click), without moving the pointer. Used by scripted play and tools.
  void click(GameObject* obj);

  void awake() override;
  void onEnable() override;
  void onDestroy() override;
  void update() override;

 private:
  void pointerPressed(Vec2 pos);
  void pointerReleased(Vec2 pos);
  void pointerDragged(Vec2 pos);

  Ref<GameObject> selected_;
  Ref<GameObject> pressed_;   // the object that took the press (pointer-down handler), if any
  Ref<GameObject> clickable_; // the click handler under the press
  Ref<GameObject> dragging_;
  Vec2 pressPosition_{0, 0};
  Vec2 lastPosition_{0, 0};
  std::vector<UiDrawItem> scratch_;
};

// The object itself or its nearest parent carrying an enabled component that implements H.
template <typename H>
GameObject* findEventHandler(GameObject* obj) {
  for (GameObject* o = obj; o; o = o->parent()) {
    if (!o->activeInHierarchy()) return nullptr;
    for (auto& c : o->components())
      if (dynamic_cast<H*>(c.get()) && c->enabled() && !o->destroyPending()) return o;
  }
  return nullptr;
}

// Calls fn(H&) on every enabled component of obj that implements H. Returns whether any did.
template <typename H, typename Fn>
bool executeEvent(GameObject* obj, Fn&& fn) {
  if (!obj || !obj->activeInHierarchy()) return false;
  std::vector<Ref<Component>> list;
  for (auto& c : obj->components()) list.emplace_back(c.get());
  bool any = false;
  for (auto& ref : list) {
    Component* c = ref.get();
    if (!c || !c->enabled()) continue;
    if (H* h = dynamic_cast<H*>(c)) {
      fn(*h);
      any = true;
    }
  }
  return any;
}

}  // namespace engine
