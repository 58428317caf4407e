// What the physics layer tells a component about a contact or a trigger entry.
#pragma once

#include "engine/core/math.h"

namespace engine {

class GameObject;
class Component;

struct Contact {
  GameObject* other = nullptr;         // the object of the other collider
  Component* otherCollider = nullptr;  // the other collider itself
  Component* ownCollider = nullptr;    // this side's collider
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 0};
  Vec3 relativeVelocity{0, 0, 0};
};

}  // namespace engine
