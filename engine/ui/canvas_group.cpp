/*
 * Folds the canvas groups on an object and its ancestors into one state, recursing to the top and
 * applying each level on the way back down.
 */
#include "engine/ui/canvas_group.h"

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

GroupState applyGroups(const GroupState& parent, const GameObject& obj) {
  GroupState s = parent;
  for (CanvasGroup* g : uiParts(obj).groups) {
    if (!g->enabled()) continue;
    // The reset comes before this group's own values: 0.5 above and 0.8 here give 0.8, not 0.4.
    if (g->ignoreParentGroups) s = GroupState{};
    s.alpha *= g->alpha;
    s.interactable = s.interactable && g->interactable;
    s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
  }
  return s;
}

GroupState groupStateOf(const GameObject& obj) {
  // Top-down, so that ignoreParentGroups resets what lies above it.
  GroupState above = obj.parent() ? groupStateOf(*obj.parent()) : GroupState{};
  return applyGroups(above, obj);
}

}  // namespace engine
