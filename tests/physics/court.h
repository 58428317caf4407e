// A small test court: the real frame loop with a physics world, a ball maker, a recorder
// component that keeps every contact and trigger report an object hears, and a basket built
// like the game's (board, rim of capsules, ring and goal triggers under it, a net, the floor).
#pragma once

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/compound_collider.h"
#include "engine/physics/net_cloth.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigid_body.h"

#include <functional>
#include <string>
#include <vector>

namespace hvtest {

using engine::Vec3;

// Every report an object's components hear, in order.
class Recorder : public engine::Component {
 public:
  struct Entry {
    std::string kind;  // "enter", "exit", "trigger", "untrigger"
    std::string other;
    Vec3 point, normal, relativeVelocity;
    uint64_t step;
  };
  std::vector<Entry> entries;
  std::function<void(const engine::Contact&)> onEnter;  // called on a collision enter
  std::function<void(const engine::Contact&)> onTrigger;

  void onCollisionEnter(const engine::Contact& c) override {
    add("enter", c);
    if (onEnter) onEnter(c);
  }
  void onCollisionExit(const engine::Contact& c) override { add("exit", c); }
  void onTriggerEnter(const engine::Contact& c) override {
    add("trigger", c);
    if (onTrigger) onTrigger(c);
  }
  void onTriggerExit(const engine::Contact& c) override { add("untrigger", c); }

  // The other objects' names for one kind of report, in order.
  std::vector<std::string> names(const std::string& kind) const {
    std::vector<std::string> out;
    for (const Entry& e : entries)
      if (e.kind == kind) out.push_back(e.other);
    return out;
  }
  int count(const std::string& kind, const std::string& other) const {
    int n = 0;
    for (const Entry& e : entries)
      if (e.kind == kind && e.other == other) ++n;
    return n;
  }
  const Entry* first(const std::string& kind, const std::string& other) const {
    for (const Entry& e : entries)
      if (e.kind == kind && e.other == other) return &e;
    return nullptr;
  }

 private:
  void add(const char* kind, const engine::Contact& c) {
    entries.push_back({kind, c.other ? c.other->name() : "?", c.point, c.normal, c.relativeVelocity,
                       world().time().physicsSteps});
  }
};

struct Basket {
  engine::GameObject* root = nullptr;
  engine::GameObject* board = nullptr;
  engine::GameObject* ring = nullptr;
  engine::GameObject* ringTrigger = nullptr;
  engine::GameObject* goal = nullptr;
  engine::GameObject* net = nullptr;
  // Rim height and the rim's inner radius (a real one: 3.05 m, 0.2286 m).
  static constexpr float kRimHeight = 3.05f;
  static constexpr float kRimRadius = 0.2286f;
  static constexpr float kTube = 0.01f;
  static constexpr float kBoardFront = 0.40f;  // z of the board's face; the shooter stands at -z
};

struct Court {
  engine::World world;
  engine::PhysicsWorld physics{world};

  Court() { engine::log::setEchoToStderr(false); }

  void run(double seconds, float dt = 0.02f) {
    const int frames = static_cast<int>(seconds / dt + 0.5);
    for (int i = 0; i < frames; ++i) world.step(dt);
  }
  // Steps until pred() holds (true) or the time runs out (false).
  bool runUntil(const std::function<bool()>& pred, double seconds, float dt = 0.02f) {
    const int frames = static_cast<int>(seconds / dt + 0.5);
    for (int i = 0; i < frames; ++i) {
      world.step(dt);
      if (pred()) return true;
    }
    return false;
  }

  engine::GameObject* ball(const Vec3& pos, const Vec3& vel, float radius = 0.12f, const std::string& name = "Ball") {
    engine::GameObject* go = world.createObject(name);
    go->transform().setPosition(pos);
    auto* col = go->addComponent<engine::SphereCollider>();
    col->setRadius(radius);
    col->setMaterial(engine::PhysicsMaterial::basketball());
    auto* rb = go->addComponent<engine::RigidBody>();
    rb->setMass(0.6f);
    rb->setVelocity(vel);
    go->addComponent<Recorder>();
    return go;
  }

  engine::GameObject* box(const std::string& name, const Vec3& pos, const Vec3& size,
                          const engine::PhysicsMaterial& m = engine::PhysicsMaterial::hardwood(), bool trigger = false,
                          engine::GameObject* parent = nullptr) {
    engine::GameObject* go = world.createObject(name, parent);
    go->transform().setLocalPosition(pos);  // under a parent: relative to it
    auto* col = go->addComponent<engine::BoxCollider>();
    col->setSize(size);
    col->setMaterial(m);
    col->setTrigger(trigger);
    go->addComponent<Recorder>();
    return go;
  }

  engine::GameObject* floor() {
    return box("Basketcourt", Vec3(0, -0.1f, 0), Vec3(30, 0.2f, 16), engine::PhysicsMaterial::hardwood());
  }

  // A basket whose rim center sits at `rim`; everything hangs under one root so it can move.
  Basket basket(const Vec3& rim = Vec3(0, Basket::kRimHeight, 0), bool withNet = true) {
    Basket b;
    b.root = world.createObject("Basket");
    b.root->transform().setPosition(rim);
    b.board = box("Board", Vec3(0, 0.30f, Basket::kBoardFront + 0.015f), Vec3(1.8f, 1.05f, 0.03f),
                  engine::PhysicsMaterial::backboard(), false, b.root);
    b.ring = world.createObject("Ring_01", b.root);
    auto* hoop = b.ring->addComponent<engine::CompoundCollider>();
    hoop->buildRing(Basket::kRimRadius + Basket::kTube, Basket::kTube, 16);
    hoop->setMaterial(engine::PhysicsMaterial::rim());
    b.ring->addComponent<Recorder>();
    b.ringTrigger = world.createObject("RingCollider", b.root);
    b.ringTrigger->transform().setLocalPosition(Vec3(0, -0.03f, 0));
    auto* rt = b.ringTrigger->addComponent<engine::CylinderCollider>();
    rt->setRadius(0.20f);
    rt->setHeight(0.04f);
    rt->setTrigger(true);
    b.ringTrigger->addComponent<Recorder>();
    b.goal = world.createObject("Goal", b.root);
    b.goal->transform().setLocalPosition(Vec3(0, -0.30f, 0));
    auto* gt = b.goal->addComponent<engine::CylinderCollider>();
    gt->setRadius(0.15f);
    gt->setHeight(0.06f);
    gt->setTrigger(true);
    b.goal->addComponent<Recorder>();
    if (withNet) {
      b.net = world.createObject("Net", b.root);
      b.net->addComponent<engine::NetCloth>();
    }
    return b;
  }
};

inline Recorder& rec(engine::GameObject* go) { return *go->getComponent<Recorder>(); }
inline engine::RigidBody& body(engine::GameObject* go) { return *go->getComponent<engine::RigidBody>(); }

// Start point and velocity of a throw that passes `through` after `seconds` with velocity `v`
// there, under gravity g (the physics steps land within a centimetre or two of it).
inline std::pair<Vec3, Vec3> throwThrough(const Vec3& through, const Vec3& v, float seconds,
                                          const Vec3& g = Vec3(0, -9.81f, 0)) {
  const Vec3 v0 = v - g * seconds;
  const Vec3 p0 = through - v0 * seconds - 0.5f * g * seconds * seconds;
  return {p0, v0};
}

}  // namespace hvtest
