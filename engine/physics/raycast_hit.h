// What a ray query returns, and how to narrow one down.
#pragma once

#include "engine/core/math.h"

#include <cstdint>

namespace engine {

class Collider;
class GameObject;
class RigidBody;

struct RaycastHit {
  Collider* collider = nullptr;
  GameObject* object = nullptr;    // the collider's object
  RigidBody* rigidBody = nullptr;  // the body it moves with, if any
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 0};  // surface normal at the hit, facing the ray's origin side
  float distance = 0;
};

struct QueryOptions {
  bool hitTriggers = true;
  uint32_t layerMask = 0xffffffffu;  // bit n admits objects on layer n
};

}  // namespace engine
