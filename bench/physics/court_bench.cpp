// One court step through our layer (the frame loop, the physics world, contact reports and the
// net's ball shadow) against a bare Bullet world holding the same shapes, measured in one run
// and reported as a ratio. Figures only; nothing here fails on a time.
#include "court_layout.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/compound_collider.h"
#include "engine/physics/net_cloth.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigid_body.h"

#include <btBulletDynamicsCommon.h>
#include <BulletSoftBody/btSoftBody.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace hvbench;
using engine::Vec3;

// Counts what the game would hear, so the reports are not optimised away.
class Listener : public engine::Component {
 public:
  int heard = 0;
  void onCollisionEnter(const engine::Contact&) override { ++heard; }
  void onTriggerEnter(const engine::Contact&) override { ++heard; }
};

// World comes before the physics world because the latter is built with a reference to it, and
// members are destroyed in reverse order. The ball and listener pointers are borrowed from objects
// made through the world, so they must not be deleted here.
struct LayerCourt {
  engine::World world;
  engine::PhysicsWorld physics{world};
  engine::GameObject* ball = nullptr;
  Listener* listener = nullptr;
  int steps = 0;

  // Builds the shared pieces, then the optional net, then the ball. It finishes with one throw and
  // one step, so the first step after building falls outside the benchmark loops.
  explicit LayerCourt(bool withNet = true) {
    engine::log::setEchoToStderr(false);
    for (const Piece& p : courtPieces()) {
      engine::GameObject* go = world.createObject(p.name);
      go->transform().setPosition(p.position);
      // The four cases match the four values of Piece::Kind, so this is set by the time the
      // trigger and material calls below use it. A new kind needs a case here and one in
      // BareCourt.
      engine::Collider* c = nullptr;
      switch (p.kind) {
        case Piece::Kind::Box: {
          auto* b = go->addComponent<engine::BoxCollider>();
          // Takes full edge lengths, where the bare Bullet court has to halve them.
          b->setSize(p.size);
          c = b;
          break;
        }
        case Piece::Kind::Cylinder: {
          auto* y = go->addComponent<engine::CylinderCollider>();
          y->setRadius(p.size.x);
          y->setHeight(p.size.y);
          c = y;
          break;
        }
        case Piece::Kind::Capsule: {
          auto* y = go->addComponent<engine::CapsuleCollider>();
          y->setRadius(p.size.x);
          y->setHeight(p.size.y);
          c = y;
          break;
        }
        case Piece::Kind::Ring: {
          auto* r = go->addComponent<engine::CompoundCollider>();
          // The segment count travels as a float in size.z, hence the cast: 16 for Ring_01, 12 for
          // GoalRing.
          r->buildRing(p.size.x, p.size.y, static_cast<int>(p.size.z));
          c = r;
          break;
        }
      }
      c->setTrigger(p.trigger);
      c->setMaterial({p.friction, p.bounciness, 0});
    }
    if (withNet) {
      engine::GameObject* net = world.createObject("Net");
      net->transform().setPosition(Vec3(0, kRimHeight, 0));
      net->addComponent<engine::NetCloth>();
    }
    ball = world.createObject("FlickedObject");
    auto* sc = ball->addComponent<engine::SphereCollider>();
    sc->setRadius(kBallRadius);
    sc->setMaterial(engine::PhysicsMaterial::basketball());
    ball->addComponent<engine::RigidBody>()->setMass(0.6f);
    listener = ball->addComponent<Listener>();
    // Must follow the addComponent calls above, since rethrow() looks the RigidBody up on the
    // ball.
    rethrow();
    world.step(0.02f);
  }
  // Puts the ball back at the shooter with the computed velocity. With t = 0.9 the numbers are
  // position (-0.22, 2.227, -1.64) and velocity (0.3, 5.329, 1.8), about 5.6 m/s.
  void rethrow() {
    Vec3 p, v;
    throwFromShooter(p, v);
    ball->transform().setPosition(p);
    ball->getComponent<engine::RigidBody>()->setVelocity(v);
  }
  // Pre-increment means calls 150, 300 and so on throw before they step, so one throw covers 3 s
  // of simulated time. BareCourt::step() counts the same way, which keeps both courts in the same
  // phase.
  void step() {
    if (++steps % kStepsPerThrow == 0) rethrow();
    world.step(0.02f);
  }
};

btVector3 bt(const Vec3& v) { return {v.x, v.y, v.z}; }

// Member order matters twice. The world takes pointers to the configuration, dispatcher,
// broadphase and solver, so they are built before it; and bodies come after shapes, so each body
// is destroyed before the shape it points to.
struct BareCourt {
  btSoftBodyRigidBodyCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btSoftRigidDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::unique_ptr<btSoftBody> net;
  btRigidBody* ball = nullptr;
  int steps = 0;

  // Adds a body and keeps ownership in the bodies vector. Mass 0 makes it static in Bullet and
  // needs no inertia. There is no motion state, so the transform is set on the body directly.
  btRigidBody* add(btCollisionShape* shape, const Vec3& at, float mass, int flags) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    auto body = std::make_unique<btRigidBody>(mass, nullptr, shape, inertia);
    body->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(at)));
    // The flags are OR-ed in because setCollisionFlags replaces the whole set, and Bullet has
    // already marked a massless body as static.
    body->setCollisionFlags(body->getCollisionFlags() | flags);
    world.addRigidBody(body.get());
    bodies.push_back(std::move(body));
    // The local pointer is empty after the move, so the result is read back from the vector. It
    // stays valid when the vector grows, since the body itself lives on the heap.
    return bodies.back().get();
  }
  // Takes ownership of a new shape and hands the same pointer back, so that it can wrap a new
  // expression in place.
  btCollisionShape* keep(btCollisionShape* s) {
    shapes.emplace_back(s);
    return s;
  }

  explicit BareCourt(bool withNet = true) {
    world.setGravity(btVector3(0, -9.81f, 0));
    // Soft bodies read their gravity from the world info rather than from setGravity, so the net
    // needs it set here too.
    world.getWorldInfo().m_gravity = btVector3(0, -9.81f, 0);
    // Cell size of the distance field that the net's contacts are looked up in; 0.04 is a third of
    // the ball's radius.
    world.getWorldInfo().m_sparsesdf.setDefaultVoxelsz(0.04f);
    world.getWorldInfo().m_sparsesdf.Reset();
    for (const Piece& p : courtPieces()) {
      btCollisionShape* s = nullptr;
      switch (p.kind) {
        // Bullet boxes take half extents: the floor's 30 x 0.2 x 16 becomes 15, 0.1, 8.
        case Piece::Kind::Box: s = keep(new btBoxShape(bt(p.size * 0.5f))); break;
        // Half extents again, along Y: the pole, radius 0.08 and height 3.2, becomes (0.08, 1.6,
        // 0.08).
        case Piece::Kind::Cylinder: s = keep(new btCylinderShape(btVector3(p.size.x, p.size.y * 0.5f, p.size.x))); break;
        // Bullet's capsule height is the distance between the cap centres, so two radii come off
        // the total: a hand of 0.6 with radius 0.12 gives 0.36.
        case Piece::Kind::Capsule: s = keep(new btCapsuleShape(p.size.x, p.size.y - 2 * p.size.x)); break;
        case Piece::Kind::Ring: {
          auto* ring = new btCompoundShape();
          const int n = static_cast<int>(p.size.z);
          const float step = 2.0f * engine::kPi / static_cast<float>(n);
          // The ring is a polygon of capsules whose ends meet on the circle. For 16 segments of
          // radius 0.2386, each spans 22.5 degrees, the chord is about 0.093, and the middle of
          // each lies about 0.234 from the centre.
          const float chord = 2.0f * p.size.x * std::sin(step * 0.5f);
          for (int i = 0; i < n; ++i) {
            const float mid = step * (static_cast<float>(i) + 0.5f);
            const float ap = p.size.x * std::cos(step * 0.5f);
            // A btCompoundShape does not own its children, so each capsule is kept as well as the
            // ring itself.
            btCollisionShape* cap = keep(new btCapsuleShapeX(p.size.y, chord));
            // Turns the capsule's X axis onto the tangent at angle mid: at mid = 90 degrees the
            // rotation is zero and the capsule lies along X.
            btQuaternion q(btVector3(0, 1, 0), -mid + engine::kPi * 0.5f);
            ring->addChildShape(btTransform(q, btVector3(ap * std::cos(mid), 0, ap * std::sin(mid))), cap);
          }
          s = keep(ring);
          break;
        }
      }
      // The pieces are static. A trigger still has its overlaps detected, but pushes nothing.
      btRigidBody* b = add(s, p.position, 0, p.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0);
      b->setFriction(p.friction);
      b->setRestitution(p.bounciness);
    }
    btCollisionShape* sphere = keep(new btSphereShape(kBallRadius));
    ball = add(sphere, Vec3(0), 0.6f, 0);
    ball->setFriction(0.8f);
    ball->setRestitution(0.92f);
    // Bullet's swept test runs only when the ball moves more than 0.12 m in a substep, which at
    // 0.01 s means 12 m/s. A fresh throw moves about 0.056 m and stays below it.
    ball->setCcdMotionThreshold(kBallRadius);
    ball->setCcdSweptSphereRadius(0.9f * kBallRadius);
    if (withNet) buildNet();
    rethrow();
    // One untimed step, as at the end of LayerCourt's constructor. Here and in step(), 0.02 s is
    // split into two fixed substeps of 0.01 s.
    world.stepSimulation(0.02f, 2, 0.01f);
  }
  // Builds 7 rings of 12 nodes, 84 in all, narrowing from radius 0.23 at the rim to 0.10 at 0.42
  // below it. Odd rings are turned by half a segment, 15 degrees, so that the links form diamonds.
  void buildNet() {
    std::vector<btVector3> x;
    const float top = 0.23f, bottom = 0.10f, length = 0.42f;
    for (int r = 0; r < kNetRings; ++r) {
      const float f = static_cast<float>(r) / static_cast<float>(kNetRings - 1);
      const float rad = top + (bottom - top) * f;
      const float off = (r % 2) * engine::kPi / kNetSegments;
      for (int s = 0; s < kNetSegments; ++s) {
        const float a = 2.0f * engine::kPi * static_cast<float>(s) / kNetSegments + off;
        x.emplace_back(rad * std::cos(a), kRimHeight - length * f, rad * std::sin(a));
      }
    }
    std::vector<btScalar> m(x.size(), 1.0f);
    net = std::make_unique<btSoftBody>(&world.getWorldInfo(), static_cast<int>(x.size()), x.data(), m.data());
    // Wraps the segment index both ways round the ring: s = -1 gives 11 and s = 12 gives 0.
    auto id = [](int r, int s) { return r * kNetSegments + ((s % kNetSegments) + kNetSegments) % kNetSegments; };
    for (int r = 0; r + 1 < kNetRings; ++r)
      for (int s = 0; s < kNetSegments; ++s) {
        net->appendLink(id(r, s), id(r + 1, s));
        // Links to the other nearest node below. Under an even ring the next one is shifted
        // forward by half a segment, so the neighbours are s and s - 1; under an odd ring they are
        // s and s + 1.
        net->appendLink(id(r, s), id(r + 1, r % 2 == 0 ? s - 1 : s + 1));
      }
    // Closes the bottom ring. The top ring needs no such links because its nodes are fixed.
    for (int s = 0; s < kNetSegments; ++s) net->appendLink(id(kNetRings - 1, s), id(kNetRings - 1, s + 1));
    const int loose = static_cast<int>(x.size()) - kNetSegments;
    // Replaces the placeholder masses of 1. Mass 0 pins the 12 top nodes in place, and the other
    // 72 share 0.08, about 0.0011 each.
    for (int i = 0; i < static_cast<int>(x.size()); ++i) net->setMass(i, i < kNetSegments ? 0 : 0.08f / loose);
    net->m_cfg.piterations = 6;
    net->m_cfg.kDP = 0.04f;
    net->m_cfg.collisions = btSoftBody::fCollision::SDF_RS;
    net->getCollisionShape()->setMargin(0.012f);
    // Keeps the net from falling asleep between throws, which would make the later steps cheaper.
    net->setActivationState(DISABLE_DEACTIVATION);
    // The net meets only the ball (group 1), as in our layer where it meets only the ball's shadow.
    world.addSoftBody(net.get(), 1 << 7, btBroadphaseProxy::DefaultFilter);
  }
  // The world is destroyed after the net and the bodies, so they are taken out of it here, while
  // they still exist.
  ~BareCourt() {
    if (net) world.removeSoftBody(net.get());
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }
  void rethrow() {
    Vec3 p, v;
    throwFromShooter(p, v);
    ball->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(p)));
    ball->setLinearVelocity(bt(v));
    ball->setAngularVelocity(btVector3(0, 0, 0));
    // A ball that has come to rest may have been put to sleep, and Bullet does not move a sleeping
    // body, so it is woken for the new throw.
    ball->activate(true);
  }
  void step() {
    if (++steps % kStepsPerThrow == 0) rethrow();
    world.stepSimulation(0.02f, 2, 0.01f);
  }
};

void BM_CourtStepLayer(benchmark::State& state) {
  // Built outside the loop, so only step() is timed. The court carries on from one iteration to
  // the next.
  LayerCourt court;
  for (auto _ : state) court.step();
  benchmark::DoNotOptimize(court.listener->heard);
  state.counters["reports"] = court.listener->heard;
}
BENCHMARK(BM_CourtStepLayer);

void BM_CourtStepBareBullet(benchmark::State& state) {
  BareCourt court;
  for (auto _ : state) court.step();
  benchmark::DoNotOptimize(court.ball->getWorldTransform());
}
BENCHMARK(BM_CourtStepBareBullet);

// Both courts stepped in turn, in blocks, in the same run: the ratio is ours over bare.
// Argument 1: with the net (the game's court); 0: the rigid bodies alone.
void BM_CourtStepRatio(benchmark::State& state) {
  const bool withNet = state.range(0) != 0;
  LayerCourt ours(withNet);
  BareCourt bare(withNet);
  using Clock = std::chrono::steady_clock;
  double oursNs = 0, bareNs = 0;
  int64_t steps = 0;
  // Three blocks make one throw of 150 steps, and both courts throw in the same iteration because
  // their counts advance together.
  constexpr int kBlock = 50;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int i = 0; i < kBlock; ++i) ours.step();
    auto t1 = Clock::now();
    for (int i = 0; i < kBlock; ++i) bare.step();
    auto t2 = Clock::now();
    oursNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    bareNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    steps += kBlock;
  }
  // Leaves the counters out rather than dividing by zero.
  if (steps == 0 || bareNs <= 0) return;
  // Nanoseconds over steps, then over 1000 for microseconds: 5,000,000 ns over 50 steps is 100 us.
  state.counters["layer_us_per_step"] = oursNs / static_cast<double>(steps) / 1000.0;
  state.counters["bare_us_per_step"] = bareNs / static_cast<double>(steps) / 1000.0;
  state.counters["ratio_layer_over_bare"] = oursNs / bareNs;
}
// The time the benchmark library itself reports covers both courts, 100 steps an iteration; the
// counters hold the separate figures.
BENCHMARK(BM_CourtStepRatio)->ArgName("net")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
