/*
 * Finds a UI item by object name and delivers a click to it without a real pointer. The draw list
 * is collected first; each object bearing the name is then checked for a reason it cannot be
 * clicked and for the last draw item that it or a descendant owns, and the highest such index
 * wins. The click goes through the current event system if there is one, otherwise straight to the
 * handlers. On failure the first rejected namesake supplies the reason.
 */
#include "engine/ui/ui_query.h"

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

#include <fmt/format.h>

#include <vector>

namespace engine {
namespace {

// The cast goes sideways from the component to the handler interface, so a component class that
// also derives from PointerClickHandler counts; a disabled one does not.
bool hasClickHandler(const GameObject& o) {
  for (auto& c : o.components())
    if (c->enabled() && dynamic_cast<PointerClickHandler*>(c.get())) return true;
  return false;
}

// Why a named object cannot be clicked, or empty when it can (apart from being drawn).
std::string blocker(const GameObject& o) {
  if (!o.activeInHierarchy()) return "is inactive";
  if (!hasClickHandler(o)) return "has no button, toggle or other click handler";
  Canvas* canvas = o.getComponentInParent<Canvas>();
  if (!canvas) return "is not on a canvas";
  // A disabled canvas at any level above counts, not just the one found above, so the whole parent
  // chain is walked.
  for (const GameObject* p = &o; p; p = p->parent())
    if (auto* c = p->getComponent<Canvas>(); c && !c->enabled()) return "is on a disabled canvas";
  GroupState g = groupStateOf(o);
  if (g.alpha <= 0) return "is transparent (canvas group alpha 0)";
  if (!g.interactable) return "is not interactable (canvas group)";
  if (!g.blocksRaycasts) return "does not take the pointer (canvas group)";
  if (auto* s = o.getComponent<Selectable>(); s && !s->isInteractable()) return "is not interactable";
  auto* rt = o.getComponent<RectTransform>();
  if (!rt) return "has no rect";
  Vec2 screen = canvas->screenSize();
  if (!rt->screenBounds().overlaps(UiRect{{0, 0}, screen})) return "is off screen";
  return {};
}

}  // namespace

GameObject* findClickableByName(World& world, std::string_view name, std::string* whyNot) {
  std::vector<UiDrawItem> items;
  collectUiDrawList(world, items);
  GameObject* best = nullptr;
  int bestIndex = -1;
  std::string reason;
  bool seen = false;
  for (RectTransform* rt : world.findObjectsOfType<RectTransform>(true)) {
    GameObject& obj = rt->gameObject();
    if (obj.name() != name || obj.destroyPending()) continue;
    seen = true;
    std::string why = blocker(obj);
    int drawn = -1;
    if (why.empty()) {
      // Runs from the end so the first match is the topmost graphic. If items 2 and 5 belong to
      // this object, drawn becomes 5 and beats a namesake whose last item is 4.
      for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i) {
        const GameObject& g = items[static_cast<size_t>(i)].graphic->gameObject();
        if (&g == &obj || g.isChildOf(&obj)) {
          drawn = i;
          break;
        }
      }
      if (drawn < 0) why = "draws nothing";
    }
    if (!why.empty()) {
      if (reason.empty()) reason = fmt::format("\"{}\" {}", name, why);
      continue;
    }
    if (drawn > bestIndex) {
      bestIndex = drawn;
      best = &obj;
    }
  }
  if (!best && whyNot) *whyNot = seen ? reason : fmt::format("no UI item named \"{}\"", name);
  return best;
}

bool clickByName(World& world, std::string_view name, std::string& error) {
  GameObject* obj = findClickableByName(world, name, &error);
  if (!obj) {
    // The search left the bare reason in error; it is wrapped here. On success error is not
    // touched.
    error = fmt::format("cannot click: {}", error);
    return false;
  }
  if (EventSystem* es = EventSystem::current()) {
    es->click(obj);
  } else {
    // No event system in this scene: the handlers still hear the click, without a selection.
    PointerEventData e;
    e.pressed = obj;
    executeEvent<PointerDownHandler>(obj, [&](PointerDownHandler& h) { h.onPointerDown(e); });
    executeEvent<PointerUpHandler>(obj, [&](PointerUpHandler& h) { h.onPointerUp(e); });
    executeEvent<PointerClickHandler>(obj, [&](PointerClickHandler& h) { h.onPointerClick(e); });
  }
  return true;
}

}  // namespace engine
