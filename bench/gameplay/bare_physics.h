// The bare physics of a running game: a second World holding only physics components (colliders,
// bodies, nets) that copies the game's before every physics step — the same shapes, poses,
// velocities, triggers and ignored pairs, with no game component anywhere — so stepping it costs
// what the physics of that step costs on its own.
//
// Build it before the game's World: the engine takes the World built last as the current one,
// and that must stay the game's.
#pragma once

#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace hvbench {

class BarePhysics {
 public:
  BarePhysics();
  ~BarePhysics();
  BarePhysics(const BarePhysics&) = delete;
  BarePhysics& operator=(const BarePhysics&) = delete;

  // Makes the copy match the game's physics as it is now (between its fixed updates and its step).
  void copyFrom(engine::World& game, engine::PhysicsWorld& gamePhysics);
  // One fixed step of the copy.
  void step(float seconds) { physics_->simulate(seconds); }

  engine::PhysicsWorld::Stats stats() const { return physics_->stats(); }
  size_t objects() const { return entries_.size(); }

 private:
  struct Entry {
    engine::Ref<engine::GameObject> source;
    engine::GameObject* copy = nullptr;
    const engine::GameObject* parentSource = nullptr;  // the copy hangs under this one's copy
    std::vector<engine::Ref<engine::Component>> sourceParts;
    std::vector<engine::Component*> copyParts;
    // Each collider's primitives, trigger flag and material as they were copied (a mesh is
    // compared by the source's own mesh, which the copy does not share).
    struct ColliderLook {
      std::vector<engine::ColliderShape> shapes;
      bool trigger = false;
      engine::PhysicsMaterial material;
    };
    std::vector<ColliderLook> looks;  // one per part; empty shapes for bodies and nets
    uint64_t seen = 0;
  };

  Entry* entryFor(engine::GameObject& source, const std::vector<engine::Component*>& parts);
  void drop(const engine::GameObject* key);
  void place(Entry& e);
  void copyIgnoredPairs(engine::PhysicsWorld& gamePhysics);

  std::unique_ptr<engine::World> world_;
  std::unique_ptr<engine::PhysicsWorld> physics_;
  std::unordered_map<const engine::GameObject*, Entry> entries_;
  uint64_t epoch_ = 0;
  bool dropped_ = false;
  std::vector<engine::ColliderShape> shapes_;  // scratch
};

}  // namespace hvbench
