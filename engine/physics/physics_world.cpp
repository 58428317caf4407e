/*
 * Ties one simulation to one World and answers for it. A static registry maps each World to its
 * physics world, which is how of() finds it; the constructor registers, then adds the bodies,
 * colliders and nets already active, and the destructor undoes the registration before freeing the
 * simulation. Settings are checked here, while stepping, ray queries and ignored pairs are passed
 * on to impl_.
 */
#include "engine/physics/physics_world.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/detail/bullet_world.h"
#include "engine/physics/net_cloth.h"
#include "engine/physics/rigid_body.h"

#include <algorithm>

namespace engine {
namespace {

// Main thread only, like the rest of the engine.
std::vector<std::pair<const World*, PhysicsWorld*>>& registry() {
  static std::vector<std::pair<const World*, PhysicsWorld*>> r;
  return r;
}

}  // namespace

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<detail::WorldImpl>(world, *this)) {
  // The first physics world keeps the slot. This one returns with attached_ false, so simulate
  // does nothing and the destructor leaves the other's registration alone.
  if (of(world)) {
    log::error("Physics: this world already has a physics world; the new one stays idle");
    return;
  }
  registry().emplace_back(&world, this);
  attached_ = true;
  world.setPhysics(this);
  // Pick up what the scene already holds.
  for (RigidBody* b : world.findObjectsOfType<RigidBody>())
    if (b->isActiveAndEnabled()) impl_->addBody(b);
  for (Collider* c : world.findObjectsOfType<Collider>())
    if (c->isActiveAndEnabled()) impl_->addCollider(c);
  for (NetCloth* n : world.findObjectsOfType<NetCloth>())
    if (n->isActiveAndEnabled()) impl_->addNet(n);
}

PhysicsWorld::~PhysicsWorld() {
  if (!attached_) return;
  world_.setPhysics(nullptr);
  // The entry goes before impl_ is freed, so of() cannot hand out this object while its simulation
  // is being torn down.
  std::erase_if(registry(), [this](const auto& e) { return e.second == this; });
  impl_.reset();
}

PhysicsWorld* PhysicsWorld::of(const World& world) {
  for (const auto& [w, p] : registry())
    if (w == &world) return p;
  return nullptr;
}

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

bool PhysicsWorld::setGravity(const Vec3& g) {
  if (!detail::finite(g)) {
    log::warningf("Physics: gravity ({}, {}, {}) refused (not finite)", g.x, g.y, g.z);
    return false;
  }
  impl_->setGravity(g);
  return true;
}

int PhysicsWorld::substeps() const { return impl_->substeps; }

bool PhysicsWorld::setSubsteps(int n) {
  if (n < 1 || n > 8) {
    log::warningf("Physics: {} substeps refused (1 to 8)", n);
    return false;
  }
  impl_->substeps = n;
  return true;
}

void PhysicsWorld::simulate(float step) {
  if (attached_) impl_->simulate(step);
}

std::optional<RaycastHit> PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                const QueryOptions& options) {
  // Both queries share one implementation; the last flag tells it whether all hits are wanted.
  // Only the first entry is used here, so the nearest must come first.
  auto hits = impl_->raycast(origin, direction, maxDistance, options, false);
  if (hits.empty()) return std::nullopt;
  return hits.front();
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 const QueryOptions& options) {
  return impl_->raycast(origin, direction, maxDistance, options, true);
}

void PhysicsWorld::ignoreCollision(Collider& a, Collider& b, bool ignore) { impl_->setIgnored(a, b, ignore); }

bool PhysicsWorld::isIgnoringCollision(const Collider& a, const Collider& b) const { return impl_->ignored(&a, &b); }

PhysicsWorld::Stats PhysicsWorld::stats() const {
  Stats s;
  // Counted afresh on each call, each record under one kind.
  for (const detail::Record* r : impl_->recordList) {
    switch (r->kind) {
      case detail::Record::Kind::Static: ++s.staticObjects; break;
      case detail::Record::Kind::Trigger: ++s.triggers; break;
      case detail::Record::Kind::Dynamic: ++s.dynamicBodies; break;
      case detail::Record::Kind::Kinematic: ++s.kinematicBodies; break;
    }
  }
  for (const auto& n : impl_->netSims) {
    // A net without a body is left out of both net counts; a sleeping one counts in both, so
    // netsAsleep never exceeds nets.
    if (!n->body) continue;
    ++s.nets;
    if (n->asleep) ++s.netsAsleep;
  }
  s.steps = impl_->steps;
  return s;
}

}  // namespace engine
