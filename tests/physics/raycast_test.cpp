// Rays: the nearest collider along a ray, with triggers on or off, layers, and every hit in order.
#include "court.h"

#include <gtest/gtest.h>

using namespace hvtest;
using engine::Vec3;

namespace {

// One row of the table below. When expected is null the test returns early, so expectedDistance
// and expectedNormal are not read.
struct RayCase {
  const char* name;
  Vec3 origin;  // relative to the rim center
  // Need not be unit length: at_the_ball passes (0, 0, 2) and still expects a distance in world
  // units.
  Vec3 direction;
  float maxDistance;
  bool hitTriggers;
  const char* expected;  // nullptr: nothing
  float expectedDistance;
  Vec3 expectedNormal;
};

class Rays : public ::testing::TestWithParam<RayCase> {};

TEST_P(Rays, NearestColliderAlongTheRay) {
  const RayCase& c = GetParam();
  Court court;
  court.floor();
  court.basket();
  const Vec3 rim(0, Basket::kRimHeight, 0);
  // The ball sits 1.5 to the side of the rim, out of the way of the rays at x = 0 and x = 0.5. The
  // at_the_ball ray starts at z = -3 and the ball's center is at z = -1, so the surface is met at
  // 2.0 - 0.12 = 1.88.
  engine::GameObject* ball = court.ball(rim + Vec3(-1.5f, 0, -1.0f), Vec3(0));
  body(ball).setKinematic(true);  // keep it where the case expects it
  court.run(0.1);

  engine::QueryOptions opt;
  opt.hitTriggers = c.hitTriggers;
  auto hit = engine::Physics::raycast(rim + c.origin, c.direction, c.maxDistance, opt);
  // The message reads hit->object only when the expectation fails, which is exactly when there is
  // a hit to read.
  if (!c.expected) {
    EXPECT_FALSE(hit.has_value()) << c.name << " hit " << hit->object->name();
    return;
  }
  ASSERT_TRUE(hit.has_value()) << c.name;
  EXPECT_EQ(hit->object->name(), c.expected) << c.name;
  EXPECT_NEAR(hit->distance, c.expectedDistance, 0.01f) << c.name;
  // The hit point is rebuilt from the unit vector. With the raw direction (0, 0, 2) it would land
  // twice as far along the ray as the reported distance.
  const Vec3 unit = glm::normalize(c.direction);
  EXPECT_LT(glm::length(hit->point - (rim + c.origin + unit * hit->distance)), 1e-3f) << c.name;
  EXPECT_LT(glm::length(hit->normal - c.expectedNormal), 0.05f) << c.name;
  EXPECT_EQ(hit->collider->gameObject().name(), c.expected);
  // Only the ball is expected to report a rigid body; for the board, the floor and the ring the
  // pointer must be null.
  EXPECT_EQ(hit->rigidBody != nullptr, std::string(c.expected) == "Ball") << c.name;
}

constexpr float kFar = 100.0f;

// The rays that start 1 above the rim tell the shapes apart by distance: 1.01 to the ring trigger,
// 1 - kTube to the top of the tube, 1 + kRimHeight to the floor. The case too_short is the
// at_the_board ray cut off at 2.0. Row names become test names, so they must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Court, Rays,
    ::testing::Values(
        RayCase{"at_the_board", Vec3(0.5f, 0.3f, -3.0f), Vec3(0, 0, 1), kFar, true, "Board", 3.0f + Basket::kBoardFront,
                Vec3(0, 0, -1)},
        RayCase{"down_the_middle_meets_the_ring_trigger", Vec3(0, 1, 0), Vec3(0, -1, 0), kFar, true, "RingCollider",
                1.0f + 0.01f, Vec3(0, 1, 0)},
        RayCase{"down_the_middle_without_triggers_meets_the_floor", Vec3(0, 1, 0), Vec3(0, -1, 0), kFar, false,
                "Basketcourt", 1.0f + Basket::kRimHeight, Vec3(0, 1, 0)},
        RayCase{"onto_the_rim_tube", Vec3(0, 1, -(Basket::kRimRadius + Basket::kTube)), Vec3(0, -1, 0), kFar, false,
                "Ring_01", 1.0f - Basket::kTube, Vec3(0, 1, 0)},
        RayCase{"at_the_ball", Vec3(-1.5f, 0, -3.0f), Vec3(0, 0, 2), kFar, true, "Ball", 2.0f - 0.12f, Vec3(0, 0, -1)},
        RayCase{"too_short", Vec3(0.5f, 0.3f, -3.0f), Vec3(0, 0, 1), 2.0f, true, nullptr, 0, Vec3(0)},
        RayCase{"into_the_sky", Vec3(0, 1, 0), Vec3(0.2f, 1, 0), kFar, true, nullptr, 0, Vec3(0)}),
    [](const ::testing::TestParamInfo<RayCase>& p) { return std::string(p.param.name); });

TEST(RaysMore, AllHitsNearestFirstAndLayersFilter) {
  Court court;
  court.floor();
  Basket b = court.basket();
  const Vec3 top(0, Basket::kRimHeight + 1, 0);
  auto all = engine::Physics::raycastAll(top, Vec3(0, -1, 0));
  std::vector<std::string> names;
  for (const auto& h : all) names.push_back(h.object->name());
  EXPECT_EQ(names, (std::vector<std::string>{"RingCollider", "Goal", "Basketcourt"}));
  // Strictly greater, so two hits at the same distance would fail as well.
  for (size_t i = 1; i < all.size(); ++i) EXPECT_GT(all[i].distance, all[i - 1].distance);

  // Put the triggers on layer 2 and ask for layer 0 only: the ray goes through them.
  b.ringTrigger->layer = 2;
  b.goal->layer = 2;
  engine::QueryOptions opt;
  // The mask has one bit per layer: 1u << 0 is 1 and lets layer 0 through, while layer 2 would
  // need the bit 4.
  opt.layerMask = 1u << 0;
  auto hit = engine::Physics::raycast(top, Vec3(0, -1, 0), 100, opt);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->object->name(), "Basketcourt");
}

TEST(RaysMore, SeesCollidersAddedThisFrameAndNotDisabledOnes) {
  Court court;
  engine::GameObject* wall = court.box("Wall", Vec3(0, 0, 5), Vec3(4, 4, 0.2f));
  // The query comes straight after the box is made, so the ray must find colliders that no step
  // has processed.
  auto hit = engine::Physics::raycast(Vec3(0), Vec3(0, 0, 1));
  ASSERT_TRUE(hit.has_value()) << "no physics step has run yet";
  EXPECT_EQ(hit->object, wall);
  // The box is centered at z = 5 and is 0.2 thick, so its near face is at 5 - 0.1 = 4.9.
  EXPECT_NEAR(hit->distance, 4.9f, 1e-3f);
  // Disabling must also count at once: no step runs before the next ray.
  wall->getComponent<engine::BoxCollider>()->setEnabled(false);
  EXPECT_FALSE(engine::Physics::raycast(Vec3(0), Vec3(0, 0, 1)).has_value());
}

TEST(RaysMore, BadRaysAreRefusedWithALogLine) {
  Court court;
  court.floor();
  // Drops lines logged while the court was built, so that the count below covers the two bad rays
  // alone.
  engine::log::clearRecent();
  EXPECT_FALSE(engine::Physics::raycast(Vec3(0, 1, 0), Vec3(0)).has_value());
  EXPECT_FALSE(engine::Physics::raycast(Vec3(NAN, 1, 0), Vec3(0, -1, 0)).has_value());
  const auto lines = engine::log::recent();
  // One line for the zero direction and one for the NaN origin. An assertion, because lines[0] is
  // read next.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("ray"), std::string::npos) << lines[0];
}

}  // namespace
