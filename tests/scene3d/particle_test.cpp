/*
 * Steps small worlds by fixed amounts of time and checks how particle systems and trails fill, age
 * and empty. Emission, movement and expiry happen inside World::step, so each test sets its
 * component up first, steps, and then reads the counts and positions. The expected values follow
 * from step count times step length compared with the lifetimes, so changing either one means
 * working the numbers out again.
 */
#include "engine/core/world.h"
#include "engine/scene3d/particle_system.h"
#include "engine/scene3d/trail_renderer.h"

#include <gtest/gtest.h>

#include <ostream>

namespace engine {
namespace {

struct PoolCase {
  const char* name;
  int capacity;
  float rate;
  int burst;
  bool looping;
};

// Test names in listings, not byte dumps.
void PrintTo(const PoolCase& c, std::ostream* os) { *os << c.name; }

// The cases reach the limit in different ways: by bursts alone, by a steady rate alone, and by
// both together.
class ParticlePool : public ::testing::TestWithParam<PoolCase> {};

TEST_P(ParticlePool, NeverExceedsCapacity) {
  const PoolCase& c = GetParam();
  World world;
  GameObject* o = world.createObject("Fire");
  auto* ps = o->addComponent<ParticleSystem>(c.capacity);
  ps->emissionRate = c.rate;
  ps->looping = c.looping;
  ps->duration = 0.5f;
  ps->startLifetime = {0.5f, 2.0f};
  // The second burst comes at 0.25 s, while particles live at least 0.5 s. In the Burst case the
  // first 40 fill the 16 slots and leave 24 without one, and the second 40 find the pool still
  // full.
  if (c.burst) ps->bursts = {{0, c.burst}, {0.25f, c.burst}};
  // Taken before the first step, so a reallocation at any point of the run shows up as a changed
  // address.
  const Particle* pool = ps->particles().data();
  int peak = 0;
  for (int i = 0; i < 300; ++i) {
    world.step(1.0f / 60);
    ASSERT_LE(ps->aliveCount(), c.capacity);
    peak = std::max(peak, ps->aliveCount());
  }
  EXPECT_EQ(ps->particles().data(), pool) << "the pool is never reallocated while playing";
  EXPECT_EQ(ps->capacity(), c.capacity);
  EXPECT_EQ(peak, c.capacity) << "the emitters ask for more than the pool holds";
  EXPECT_GT(ps->droppedCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Emitters, ParticlePool,
                         ::testing::Values(PoolCase{"Burst", 16, 0, 40, false},
                                           PoolCase{"Continuous", 30, 500, 0, true},
                                           PoolCase{"Both", 8, 100, 10, true}),
                         [](const ::testing::TestParamInfo<PoolCase>& i) { return std::string(i.param.name); });

// Creates a one-shot burst of 20 that waits for play(). playOnEnable is cleared before the world
// is first stepped, as a system otherwise starts on its own. The world owns the object, so the
// pointer must not outlive it.
ParticleSystem* makeBlast(World& world, uint64_t seed) {
  GameObject* o = world.createObject("Blast");
  o->transform().setPosition({0, 3, 0});
  auto* ps = o->addComponent<ParticleSystem>(64);
  ps->playOnEnable = false;
  ps->setSeed(seed);
  ps->bursts = {{0, 20}};
  ps->duration = 0.1f;
  ps->startSpeed = {1, 4};
  ps->startLifetime = {0.8f, 1.2f};
  ps->gravityModifier = 1;
  ps->colorOverLifetime = Gradient(Color(1, 1, 1, 1), Color(1, 0, 0, 0));
  return ps;
}

TEST(Particles, SameSeedSameParticlesAndRestartReplays) {
  World a, b;
  ParticleSystem* pa = makeBlast(a, 42);
  ParticleSystem* pb = makeBlast(b, 42);
  pa->play();
  pb->play();
  // 20 steps of 0.02 s make 0.4 s, below the shortest lifetime of 0.8 s. All 20 particles are
  // still alive, so equal indices can be compared.
  for (int i = 0; i < 20; ++i) {
    a.step(0.02f);
    b.step(0.02f);
  }
  ASSERT_EQ(pa->aliveCount(), 20);
  ASSERT_EQ(pb->aliveCount(), 20);
  std::vector<Vec3> first;
  for (int i = 0; i < 20; ++i) {
    // Compared exactly, without a tolerance: the same seed and the same steps must repeat the same
    // arithmetic.
    EXPECT_EQ(pa->particles()[static_cast<size_t>(i)].position, pb->particles()[static_cast<size_t>(i)].position);
    first.push_back(pa->particles()[static_cast<size_t>(i)].position);
  }
  // A restart clears and replays the same effect.
  pa->restart();
  // The burst is emitted by the next step, not by restart() itself, so the count is 0 here.
  EXPECT_EQ(pa->aliveCount(), 0);
  for (int i = 0; i < 20; ++i) a.step(0.02f);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(pa->particles()[static_cast<size_t>(i)].position, first[static_cast<size_t>(i)]);
  // Another seed gives another effect.
  World c;
  ParticleSystem* pc = makeBlast(c, 43);
  pc->play();
  for (int i = 0; i < 20; ++i) c.step(0.02f);
  EXPECT_NE(pc->particles()[0].position, first[0]);
}

TEST(Particles, FallUnderGravityFadeOverLifeAndStopPlayingWhenDone) {
  World world;
  ParticleSystem* ps = makeBlast(world, 7);
  EXPECT_FALSE(ps->isPlaying());
  ps->play();
  world.step(0.02f);
  ASSERT_EQ(ps->aliveCount(), 20);
  float vy0 = ps->particles()[0].velocity.y;
  // Ten steps of 0.02 s are 0.2 s of gravity, which lowers the vertical speed by 9.81 * 0.2 =
  // 1.962.
  for (int i = 0; i < 10; ++i) world.step(0.02f);
  EXPECT_NEAR(ps->particles()[0].velocity.y, vy0 - 9.81f * 0.2f, 1e-3f);
  const Particle& p = ps->particles()[0];
  // The gradient runs from opaque white to transparent red, so red stays 1 while green, blue and
  // alpha fall together. A quarter of the way through its life a particle has 0.75 in those three.
  EXPECT_TRUE(approximately(p.color, Color(1, 1 - p.age / p.lifetime, 1 - p.age / p.lifetime, 1 - p.age / p.lifetime), 1e-4f));
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_FALSE(ps->isEmitting()) << "a one-shot cycle of 0.1 s";
  // Another 1.2 s brings the total to 1.42 s, past the longest lifetime of 1.2 s.
  for (int i = 0; i < 60; ++i) world.step(0.02f);
  EXPECT_EQ(ps->aliveCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
}

TEST(Particles, StopKeepsLiveParticlesUnlessClearedAndReactivationRestarts) {
  World world;
  GameObject* o = world.createObject("RingFlame");
  auto* ps = o->addComponent<ParticleSystem>(100);
  ps->looping = true;
  ps->emissionRate = 50;
  world.step(0.02f);
  EXPECT_TRUE(ps->isEmitting()) << "plays when it starts";
  for (int i = 0; i < 10; ++i) world.step(0.02f);
  int alive = ps->aliveCount();
  EXPECT_GT(alive, 0);
  ps->stop();
  world.step(0.02f);
  EXPECT_EQ(ps->aliveCount(), alive) << "nothing new, nothing old gone yet";
  // A stopped system counts as playing until its last particle is gone; only emission ends at
  // once.
  EXPECT_TRUE(ps->isPlaying());
  ps->stop(true);
  EXPECT_FALSE(ps->isPlaying());
  // Switching the object off and on starts the system again without a call to play(). No step has
  // run since, so it emits but holds no particles yet.
  o->setActive(false);
  o->setActive(true);
  EXPECT_TRUE(ps->isEmitting());
  EXPECT_EQ(ps->aliveCount(), 0);
}

TEST(Trail, SamplesThePathExpiresAndClears) {
  World world;
  GameObject* ball = world.createObject("FlickedObject");
  auto* trail = ball->addComponent<TrailRenderer>(16);
  EXPECT_FALSE(trail->castShadows());
  EXPECT_FALSE(trail->receiveShadows());
  trail->time = 0.5f;
  // Ten samples within 0.2 s, less than the trail's 0.5 s, so none expires. Index 0 is the oldest
  // and 9 the newest, at 9 * 0.2 = 1.8.
  for (int i = 0; i < 10; ++i) {
    ball->transform().setPosition({static_cast<float>(i) * 0.2f, 0, 0});
    world.step(0.02f);
  }
  ASSERT_EQ(trail->pointCount(), 10);
  EXPECT_TRUE(approximately(trail->point(9).position, {1.8f, 0, 0}));
  EXPECT_TRUE(approximately(trail->point(0).position, {0, 0, 0}));
  // Standing still adds nothing; old points fall off after the lifetime, leaving the head.
  for (int i = 0; i < 30; ++i) world.step(0.02f);
  // 30 steps of 0.02 s are 0.6 s, longer than the 0.5 s a point lasts.
  ASSERT_EQ(trail->pointCount(), 1);
  EXPECT_TRUE(approximately(trail->point(0).position, ball->transform().position()));
  // More points than the ring holds keep the newest.
  for (int i = 0; i < 40; ++i) {
    ball->transform().setPosition({0, static_cast<float>(i), 0});
    // The short step keeps all 40 moves within 0.04 s, so points are lost to the ring's 16 places
    // and not to age. The last one, at y = 39, ends up at index 15.
    world.step(0.001f);
  }
  EXPECT_EQ(trail->pointCount(), 16);
  EXPECT_TRUE(approximately(trail->point(15).position, {0, 39, 0}));
  EXPECT_FLOAT_EQ(trail->widthAt(0), 0.5f);
  EXPECT_FLOAT_EQ(trail->widthAt(1), 0.2f);
  trail->clear();
  EXPECT_EQ(trail->pointCount(), 0);
}

}  // namespace
}  // namespace engine
