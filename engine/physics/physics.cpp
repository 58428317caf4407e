/*
 * Forwards calls that name no world to the physics world of the current World, with a fallback
 * answer when there is none: default gravity, no hits or false. The collider pair calls go by the
 * first collider's own world instead, so they do not depend on which world is current.
 */
#include "engine/physics/physics.h"

#include "engine/core/contact.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace engine {

PhysicsWorld* Physics::current() {
  PhysicsWorld* p = hasWorld() ? PhysicsWorld::of(world()) : nullptr;
  // One flag for the whole process: a second world without physics gives no new warning.
  static bool warned = false;
  if (!p && !warned) {
    warned = true;
    log::warning("Physics: no physics world is attached to the current world");
  }
  return p;
}

Vec3 Physics::gravity() {
  PhysicsWorld* p = current();
  return p ? p->gravity() : PhysicsWorld::kDefaultGravity;
}

bool Physics::setGravity(const Vec3& g) {
  PhysicsWorld* p = current();
  return p && p->setGravity(g);
}

std::optional<RaycastHit> Physics::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                           const QueryOptions& options) {
  PhysicsWorld* p = current();
  if (!p) return std::nullopt;
  return p->raycast(origin, direction, maxDistance, options);
}

std::vector<RaycastHit> Physics::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            const QueryOptions& options) {
  PhysicsWorld* p = current();
  if (!p) return {};
  return p->raycastAll(origin, direction, maxDistance, options);
}

void Physics::ignoreCollision(Collider* a, Collider* b, bool ignore) {
  if (!a || !b) {
    log::warning("Physics: ignoreCollision needs two colliders; refused");
    return;
  }
  // Without a physics world there the request is dropped, with no log line.
  if (PhysicsWorld* p = PhysicsWorld::of(a->world())) p->ignoreCollision(*a, *b, ignore);
}

void Physics::ignoreCollision(const Contact& contact, bool ignore) {
  // A side that is null or not a Collider casts to null, so the overload above refuses the pair.
  ignoreCollision(dynamic_cast<Collider*>(contact.ownCollider), dynamic_cast<Collider*>(contact.otherCollider), ignore);
}

bool Physics::isIgnoringCollision(const Collider* a, const Collider* b) {
  if (!a || !b) return false;
  PhysicsWorld* p = PhysicsWorld::of(a->world());
  return p && p->isIgnoringCollision(*a, *b);
}

}  // namespace engine
