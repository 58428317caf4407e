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

TEST(SteadyPhysics, ABasketMovedToTheNextLevelHasItsNetRebuiltThereWithoutAllocating) {
  Court court;
  court.floor();
  Basket b = court.basket();
  court.run(0.5);
  const auto* net = b.net->getComponent<engine::NetCloth>();
  ASSERT_FALSE(net->nodePositions().empty());
  const Vec3 before = net->nodePositions().front();

  for (float x : {4.0f, -4.0f, 2.0f}) {
    SCOPED_TRACE(x);
    const long calls = newCallsDuring([&] {
      b.root->transform().setPosition(Vec3(x, Basket::kRimHeight, 0));
      court.run(0.3);
    });
    EXPECT_EQ(calls, 0);
    // It hangs at the basket's new place (its first ring on the rim), not dragged across.
    const Vec3 top = net->nodePositions().front();
    EXPECT_NEAR(top.x - x, before.x, 0.05f);
    EXPECT_NEAR(top.y, before.y, 0.05f);
  }
}
