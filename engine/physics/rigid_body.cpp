/*
 * Keeps a body's settings and motion in its own fields and passes changes on to the physics world
 * once registered. Mass and the kinematic flag go through structureChanged, the other settings and
 * the velocities through pushMotion; before registration both do nothing and the fields just hold
 * the value. onEnable registers the body, and disabling, destroying or destructing it removes it.
 */
#include "engine/physics/rigid_body.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/detail/world_impl.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {
bool nonNegative(float v) { return detail::finite(v) && v >= 0; }
}  // namespace

RigidBody::~RigidBody() {
  if (physics_) physics_->impl().removeBody(this);
}

const char* RigidBody::ownerName() const { return gameObject().name().c_str(); }

void RigidBody::structureChanged() {
  if (physics_) physics_->impl().bodyChanged(this);
}

void RigidBody::pushMotion() {
  if (physics_) physics_->impl().pushMotion(this);
}

bool RigidBody::setMass(float kg) {
  // Above zero because addForce divides an impulse by mass_.
  if (!detail::finite(kg) || kg <= 0) {
    log::warningf("RigidBody on '{}': mass {} refused (must be positive and finite); keeping {}", ownerName(), kg,
                  mass_);
    return false;
  }
  // An unchanged mass skips the structure update.
  if (kg == mass_) return true;
  mass_ = kg;
  structureChanged();
  return true;
}

bool RigidBody::setVelocity(const Vec3& v) {
  if (!detail::finite(v)) {
    log::warningf("RigidBody on '{}': velocity ({}, {}, {}) refused (not finite)", ownerName(), v.x, v.y, v.z);
    return false;
  }
  velocity_ = v;
  pushMotion();
  return true;
}

bool RigidBody::setAngularVelocity(const Vec3& w) {
  if (!detail::finite(w)) {
    log::warningf("RigidBody on '{}': angular velocity ({}, {}, {}) refused (not finite)", ownerName(), w.x, w.y,
                  w.z);
    return false;
  }
  angularVelocity_ = w;
  pushMotion();
  return true;
}

void RigidBody::setUseGravity(bool on) {
  useGravity_ = on;
  pushMotion();
}

void RigidBody::setKinematic(bool on) {
  if (kinematic_ == on) return;
  kinematic_ = on;
  structureChanged();
}

bool RigidBody::setDrag(float perSecond) {
  if (!nonNegative(perSecond)) {
    log::warningf("RigidBody on '{}': drag {} refused (must be finite and not negative)", ownerName(), perSecond);
    return false;
  }
  drag_ = perSecond;
  pushMotion();
  return true;
}

bool RigidBody::setAngularDrag(float perSecond) {
  if (!nonNegative(perSecond)) {
    log::warningf("RigidBody on '{}': angular drag {} refused (must be finite and not negative)", ownerName(),
                  perSecond);
    return false;
  }
  angularDrag_ = perSecond;
  pushMotion();
  return true;
}

void RigidBody::setContinuousCollision(bool on) {
  ccd_ = on;
  pushMotion();
}

bool RigidBody::addForce(const Vec3& f, ForceMode mode) {
  if (!detail::finite(f)) {
    log::warningf("RigidBody on '{}': force ({}, {}, {}) refused (not finite)", ownerName(), f.x, f.y, f.z);
    return false;
  }
  if (kinematic_) return true;  // the game moves a kinematic body itself
  switch (mode) {
    // Force and Acceleration only gather in pendingForce_ and return without pushMotion, so
    // several calls add up.
    case ForceMode::Force: pendingForce_ += f; return true;
    // Uses the mass at the time of the call: 3 on a mass of 2 adds 6, and a later setMass does not
    // rescale it.
    case ForceMode::Acceleration: pendingForce_ += f * mass_; return true;
    // Changes velocity_ at once: 6 on a mass of 2 adds 3.
    case ForceMode::Impulse: velocity_ += f / mass_; break;
    case ForceMode::VelocityChange: velocity_ += f; break;
  }
  // Reached only by the two modes that changed velocity_.
  pushMotion();
  return true;
}

// A body with no record or no Bullet object reports false, as if awake.
bool RigidBody::isSleeping() const { return record_ && record_->object && !record_->object->isActive(); }

void RigidBody::wakeUp() {
  // True makes Bullet activate the object even when it is static or kinematic.
  if (record_ && record_->object) record_->object->activate(true);
}

void RigidBody::onEnable() {
  if (PhysicsWorld* p = PhysicsWorld::of(world())) p->impl().addBody(this);
}

void RigidBody::onDisable() {
  if (physics_) physics_->impl().removeBody(this);
}

void RigidBody::onDestroy() {
  if (physics_) physics_->impl().removeBody(this);
}

}  // namespace engine
