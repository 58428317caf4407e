// Physics steps of steady play allocate nothing once the world is made, even the first time
// play reaches a new number of touching pairs. Its own executable: it counts every allocation
// of the process.
#include "../core/alloc_counter.h"
#include "court.h"

#include <gtest/gtest.h>

#include <string>

using namespace hvtest;

TEST(SteadyPhysics, ABallThroughManyTriggersAtOnceAllocatesNothing) {
  // More overlapping triggers than the spare pairs made with the world, and more touching pairs
  // at once than the pair map has ever held: it grows while the ball passes.
  constexpr int kZones = 48;
  Court court;
  std::vector<engine::GameObject*> zones;
  for (int i = 0; i < kZones; ++i)
    zones.push_back(court.box("Z" + std::to_string(i), Vec3(0.001f * static_cast<float>(i), 1.0f, 0), Vec3(1, 0.5f, 1),
                              engine::PhysicsMaterial::hardwood(), true));
  engine::GameObject* ball = court.ball(Vec3(0, 3.0f, 0), Vec3(0));
  for (engine::GameObject* z : zones) rec(z).entries.reserve(16);
  rec(ball).entries.reserve(4 * kZones);
  court.run(0.1);  // the world's records are made at its first steps

  // The counter sees allocations at all.
  EXPECT_GT(newCallsDuring(hvtest::allocateOnce), 0);
  const long calls = newCallsDuring([&] { court.run(1.5); });
  EXPECT_EQ(calls, 0);
  // The ball went into every zone and out again.
  EXPECT_EQ(static_cast<int>(rec(ball).names("trigger").size()), kZones);
  EXPECT_EQ(static_cast<int>(rec(ball).names("untrigger").size()), kZones);
}
