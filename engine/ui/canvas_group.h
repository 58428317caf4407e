// A canvas group: alpha, interactable and raycast blocking for a whole subtree. Nested groups
// multiply their alpha and AND their flags, unless a group ignores the groups above it.
#pragma once

#include "engine/core/component.h"

namespace engine {

class GameObject;

class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
};

// The combined effect of every enabled group on an object and above it.
struct GroupState {
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};
GroupState groupStateOf(const GameObject& obj);
// Combines a parent's state with the groups on one object (for top-down walks).
GroupState applyGroups(const GroupState& parent, const GameObject& obj);

}  // namespace engine
