// Physics queries and settings for game code, on the physics world of the current World.
#pragma once

#include "engine/physics/raycast_hit.h"

#include <limits>
#include <optional>
#include <vector>

namespace engine {

class Collider;
class PhysicsWorld;
struct Contact;

class Physics {
 public:
  // The physics world of the current World, or null (with one log line) when there is none.
  static PhysicsWorld* current();

  // (0, -9.81, 0) until the game changes it.
  static Vec3 gravity();
  static bool setGravity(const Vec3& g);

  static std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction,
                                           float maxDistance = std::numeric_limits<float>::infinity(),
                                           const QueryOptions& options = {});
  static std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction,
                                            float maxDistance = std::numeric_limits<float>::infinity(),
                                            const QueryOptions& options = {});

  // From now on a and b pass through each other; a null collider is refused with a log line.
  static void ignoreCollision(Collider* a, Collider* b, bool ignore = true);
  // The pair of a contact report: its own collider and the other one.
  static void ignoreCollision(const Contact& contact, bool ignore = true);
  static bool isIgnoringCollision(const Collider* a, const Collider* b);
};

}  // namespace engine
