// The physics world of one World: Bullet behind it, stepped by the frame loop at the fixed step
// (split into substeps), with gravity as a setting the game can read. Create it beside the World
// and destroy it before the World; colliders and bodies find it by themselves.
//
// Each step: bodies and colliders pick up what the game changed (structure, teleports, kinematic
// poses), Bullet steps, dynamic bodies write their poses back, and contact and trigger enters and
// exits go to the components of both objects, in the order they happened. A pair reports an
// enter on its first touch and stays touching (no repeat) until it separates.
#pragma once

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/physics/raycast_hit.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

class Collider;
namespace detail {
struct WorldImpl;
}

class PhysicsWorld final : public PhysicsSimulator {
 public:
  static constexpr Vec3 kDefaultGravity{0.0f, -9.81f, 0.0f};

  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The physics world attached to that World, if any.
  static PhysicsWorld* of(const World& world);
  World& world() const { return world_; }

  Vec3 gravity() const;
  // Refuses a non-finite gravity with a log line.
  bool setGravity(const Vec3& g);
  // Bullet steps per fixed step (1..8, default 2).
  int substeps() const;
  bool setSubsteps(int n);

  void simulate(float step) override;

  // Nearest collider along the ray from origin in direction (normalised here), within maxDistance.
  std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction,
                                    float maxDistance = std::numeric_limits<float>::infinity(),
                                    const QueryOptions& options = {});
  // Every collider along the ray, nearest first.
  std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction,
                                     float maxDistance = std::numeric_limits<float>::infinity(),
                                     const QueryOptions& options = {});

  // From now on a and b pass through each other (or collide again when ignore is false).
  // A touch already under way is left as it is, without an exit report.
  void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
  bool isIgnoringCollision(const Collider& a, const Collider& b) const;

  struct Stats {
    int staticObjects = 0;
    int triggers = 0;
    int dynamicBodies = 0;
    int kinematicBodies = 0;
    int nets = 0;
    int netsAsleep = 0;  // hanging still with no ball near, not stepped
    uint64_t steps = 0;  // Bullet steps run
  };
  Stats stats() const;

 private:
  friend class Collider;
  friend class RigidBody;
  friend class NetCloth;
  detail::WorldImpl& impl() { return *impl_; }

  World& world_;
  std::unique_ptr<detail::WorldImpl> impl_;
  bool attached_ = false;
};

}  // namespace engine
