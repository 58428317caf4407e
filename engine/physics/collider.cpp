/*
 * Checks a collider's settings, stores them and tells the physics world when they change. While
 * physics_ is null the setters only store the value. The component hooks enter and leave the world
 * through WorldImpl, and the destructor removes a collider that is still registered.
 */
#include "engine/physics/collider.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/detail/world_impl.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine {
namespace {
// Counts up from 1 without reuse, so an id kept in a pair or ignore list does not come to mean
// another collider.
uint64_t gNextColliderId = 1;
}

Collider::Collider() : id_(gNextColliderId++) {}

Collider::~Collider() {
  if (physics_) physics_->impl().removeCollider(this);
}

const char* Collider::ownerName() const { return gameObject().name().c_str(); }

bool Collider::setCenter(const Vec3& c) {
  if (!detail::finite(c)) {
    log::warningf("Collider on '{}': center ({}, {}, {}) refused (not finite)", ownerName(), c.x, c.y, c.z);
    return false;
  }
  center_ = c;
  geometryChanged();
  return true;
}

void Collider::setTrigger(bool on) {
  if (trigger_ == on) return;
  trigger_ = on;
  geometryChanged();
}

bool Collider::setMaterial(const PhysicsMaterial& m) {
  // WorldImpl::bounce multiplies both colliders' bounciness, so the cap of 1 keeps the rebound it
  // asks for within the approach speed: 0.8 and 0.5 give 0.4 of it.
  const bool ok = detail::finite(m.friction) && m.friction >= 0 && detail::finite(m.bounciness) &&
                  m.bounciness >= 0 && m.bounciness <= 1 && detail::finite(m.rollingFriction) &&
                  m.rollingFriction >= 0;
  if (!ok) {
    log::warningf("Collider on '{}': material (friction {}, bounciness {}, rolling {}) refused", ownerName(),
                  m.friction, m.bounciness, m.rollingFriction);
    return false;
  }
  material_ = m;
  if (physics_) physics_->impl().materialChanged(this);
  return true;
}

RigidBody* Collider::attachedRigidBody() const {
  if (physics_) return physics_->impl().ownerBody(this);
  return gameObject().getComponentInParent<RigidBody>();
}

void Collider::geometryChanged() {
  if (physics_) physics_->impl().colliderChanged(this);
}

void Collider::onEnable() {
  if (PhysicsWorld* p = PhysicsWorld::of(world())) p->impl().addCollider(this);
}

void Collider::onDisable() {
  if (physics_) physics_->impl().removeCollider(this);
}

void Collider::onDestroy() {
  // Looks the world up instead of testing physics_, so forgetCollider is called even when that is
  // null.
  if (PhysicsWorld* p = PhysicsWorld::of(world())) p->impl().forgetCollider(this);
}

}  // namespace engine
