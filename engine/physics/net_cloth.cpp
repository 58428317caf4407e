/*
 * Builds the resting form of a hanging net and registers it with the physics world while enabled.
 * netLinks turns the ring and segment counts into cords and restLayout turns the shape into local
 * node positions; both number nodes ring by ring, so a cord's indices fit nodes_. A new shape
 * rebuilds cords and nodes before the physics world is told.
 */
#include "engine/physics/net_cloth.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/detail/world_impl.h"
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Diamond mesh: odd rings sit half a mesh round from even ones, and each node hangs from the
// two nearest nodes of the ring above. The bottom ring is tied round so the opening keeps shape.
std::vector<std::pair<int, int>> netLinks(int rings, int segments) {
  std::vector<std::pair<int, int>> out;
  // Wraps s round the ring; the second % handles -1, whose remainder C++ leaves negative. With 12
  // segments, id(1, -1) is 12 + 11 = 23.
  auto id = [segments](int r, int s) { return r * segments + ((s % segments) + segments) % segments; };
  for (int r = 0; r + 1 < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      out.emplace_back(id(r, s), id(r + 1, s));
      // An even ring's node s sits between nodes s - 1 and s below; an odd ring's, between s and s
      // + 1.
      out.emplace_back(id(r, s), id(r + 1, r % 2 == 0 ? s - 1 : s + 1));
    }
  for (int s = 0; s < segments; ++s) out.emplace_back(id(rings - 1, s), id(rings - 1, s + 1));
  return out;
}

}  // namespace

NetCloth::NetCloth() { links_ = netLinks(shape_.rings, shape_.segments); }

NetCloth::~NetCloth() {
  if (physics_) physics_->impl().removeNet(this);
}

bool NetCloth::setShape(const Shape& s) {
  const bool ok = detail::finite(s.topRadius) && s.topRadius > 0 && detail::finite(s.bottomRadius) &&
                  s.bottomRadius > 0 && detail::finite(s.length) && s.length > 0 && s.rings >= 2 && s.rings <= 64 &&
                  s.segments >= 3 && s.segments <= 128 && detail::finite(s.mass) && s.mass > 0 &&
                  detail::finite(s.stiffness) && s.stiffness > 0 && s.stiffness <= 1 && detail::finite(s.damping) &&
                  s.damping >= 0 && s.damping < 1;
  if (!ok) {
    log::warningf("NetCloth on '{}': shape refused (radii, length and mass positive, 2..64 rings, 3..128 segments, "
                  "stiffness in (0, 1], damping in [0, 1))",
                  gameObject().name());
    return false;
  }
  shape_ = s;
  links_ = netLinks(s.rings, s.segments);
  resetToRest();
  if (physics_) physics_->impl().netChanged(this);
  return true;
}

void NetCloth::follow(Collider& c) {
  for (auto& r : followed_)
    if (r.get() == &c) return;
  // Empty references are dropped on each real addition, so the list does not fill up with dead
  // entries.
  std::erase_if(followed_, [](const Ref<Collider>& r) { return !r; });
  followed_.emplace_back(&c);
}

void NetCloth::unfollow(Collider& c) {
  std::erase_if(followed_, [&c](const Ref<Collider>& r) { return !r || r.get() == &c; });
}

void NetCloth::restLayout(std::vector<Vec3>& out) const {
  out.clear();
  const int rings = shape_.rings, segs = shape_.segments;
  for (int r = 0; r < rings; ++r) {
    // Runs from 0 at the rim to 1 at the bottom; setShape's minimum of two rings keeps the divisor
    // above zero. In the default shape ring 3 of 7 gives 0.5: radius 0.165, y -0.21.
    const float f = static_cast<float>(r) / static_cast<float>(rings - 1);
    const float radius = shape_.topRadius + (shape_.bottomRadius - shape_.topRadius) * f;
    const float y = -shape_.length * f;
    // Half a node spacing for odd rings: 15 degrees where 12 segments stand 30 apart.
    const float offset = (r % 2) * kPi / static_cast<float>(segs);
    for (int s = 0; s < segs; ++s) {
      const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segs) + offset;
      out.emplace_back(radius * std::cos(a), y, radius * std::sin(a));
    }
  }
}

void NetCloth::resetToRest() {
  static thread_local std::vector<Vec3> local;  // kept: a net reset in play allocates nothing
  restLayout(local);
  const Transform& t = transform();
  nodes_.resize(local.size());
  for (size_t i = 0; i < local.size(); ++i) nodes_[i] = t.transformPoint(local[i]);
}

void NetCloth::onEnable() {
  // Nodes are placed from the current transform first, so they are filled before addNet sees the
  // net.
  resetToRest();
  if (PhysicsWorld* p = PhysicsWorld::of(world())) p->impl().addNet(this);
}

void NetCloth::onDisable() {
  if (physics_) physics_->impl().removeNet(this);
}

}  // namespace engine
