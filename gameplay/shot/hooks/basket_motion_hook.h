// How the basket will move (BasketHandler): the aiming bot asks where the moving basket will
// be when its ball arrives, so that it can time and aim a shot at a moving ring.
#pragma once

#include "engine/core/math.h"
#include "gameplay/shot/hooks/hook_slot.h"

namespace engine {
class GameObject;
}

class BasketMotionHook {
 public:
  virtual ~BasketMotionHook() = default;
  // The object BasketHandler moves (everything under it moves with it), or null.
  virtual engine::GameObject* MovedObject() = 0;
  // Its world position and rotation at a future game time (the clock its curve reads), as
  // the current level's record will put it; false when it cannot tell.
  virtual bool PoseAt(double gameTime, engine::Vec3& position, engine::Quat& rotation) = 0;

  static inline HookSlot<BasketMotionHook> sCurrent{"BasketHandler (BasketMotionHook)"};
};
