// The ring trigger and the goal trigger under it: the order of entries tells a goal from a
// ball that came up through the net.
#include "court.h"

#include <gtest/gtest.h>

using namespace hvtest;
using engine::Vec3;

namespace {

struct OrderCase {
  const char* name;
  Vec3 passPoint;     // where the ball crosses the rim plane (relative to the rim center)
  Vec3 passVelocity;  // its velocity there
  float flightTime;   // seconds from launch to that point
  std::vector<std::string> firstTriggers;
};

class TriggerOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(TriggerOrder, BallEntersTriggersInTheOrderItMeetsThem) {
  const OrderCase& c = GetParam();
  Court court;
  court.floor();
  Basket b = court.basket();
  const Vec3 rim(0, Basket::kRimHeight, 0);
  auto [p0, v0] = throwThrough(rim + c.passPoint, c.passVelocity, c.flightTime);
  engine::GameObject* ball = court.ball(p0, v0);
  court.run(3.0);

  const auto seen = rec(ball).names("trigger");
  ASSERT_GE(seen.size(), c.firstTriggers.size()) << c.name;
  EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + c.firstTriggers.size()), c.firstTriggers)
      << c.name;
  // The triggers hear the ball too, once per entry.
  EXPECT_EQ(rec(b.ringTrigger).count("trigger", "Ball"), rec(ball).count("trigger", "RingCollider")) << c.name;
  EXPECT_EQ(rec(b.goal).count("trigger", "Ball"), rec(ball).count("trigger", "Goal")) << c.name;
  // Triggers push nothing: no solid contact with them is ever reported.
  EXPECT_EQ(rec(ball).count("enter", "RingCollider") + rec(ball).count("enter", "Goal"), 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Goals, TriggerOrder,
    ::testing::Values(
        OrderCase{"dropped_straight_down", Vec3(0, 0, 0), Vec3(0, -3.0f, 0), 0.5f, {"RingCollider", "Goal"}},
        OrderCase{"lob_arriving_at_an_angle", Vec3(0.02f, 0, -0.03f), Vec3(0.4f, -5.0f, 1.2f), 0.9f,
                  {"RingCollider", "Goal"}},
        OrderCase{"fast_25_m_s_down", Vec3(0, 0, 0), Vec3(0, -25.0f, 0), 0.1f, {"RingCollider", "Goal"}},
        OrderCase{"thrown_up_through_the_net", Vec3(0, 0, 0), Vec3(0, 4.0f, 0), 0.25f, {"Goal", "RingCollider"}}),
    [](const ::testing::TestParamInfo<OrderCase>& p) { return std::string(p.param.name); });

TEST(TriggerEntries, EachEntryIsReportedOnceAndEachExitOnce) {
  // A ball bouncing up and down through a thick trigger: one report per crossing into it.
  Court court;
  court.floor();
  engine::GameObject* zone = court.box("Zone", Vec3(0, 0.5f, 0), Vec3(2, 0.4f, 2), {}, true);
  engine::GameObject* ball = court.ball(Vec3(0, 1.6f, 0), Vec3(0));
  // Count how often the ball's center goes down into the zone's band (plus its radius).
  int crossings = 0;
  bool inside = false;
  for (int i = 0; i < 250; ++i) {
    court.world.step(0.02f);
    const float y = ball->transform().position().y;
    const bool now = y - 0.12f < 0.7f && y + 0.12f > 0.3f;
    if (now && !inside) ++crossings;
    inside = now;
  }
  ASSERT_GE(crossings, 3) << "the ball should bounce through the zone a few times";
  EXPECT_EQ(rec(ball).count("trigger", "Zone"), crossings);
  EXPECT_EQ(rec(zone).count("trigger", "Ball"), crossings);
  const int exits = rec(ball).count("untrigger", "Zone");
  EXPECT_TRUE(exits == crossings || exits == crossings - 1) << exits << " exits for " << crossings << " entries";
  // Entries and exits alternate.
  std::string last;
  for (const auto& e : rec(ball).entries) {
    if (e.other != "Zone") continue;
    EXPECT_NE(e.kind, last) << "two " << e.kind << " reports in a row";
    last = e.kind;
  }
}

TEST(TriggerEntries, MovingBasketCarriesItsTriggersAndTheOrderHolds) {
  // The basket slides sideways every frame, as a moving level does; a ball thrown to meet it
  // goes through ring then goal without touching the rim.
  Court court;
  court.floor();
  const float speed = 1.0f;  // m/s along x
  const float x0 = -1.2f;
  const float meetTime = 1.2f;
  Basket b = court.basket(Vec3(x0, Basket::kRimHeight, 0));
  const Vec3 meet(x0 + speed * meetTime, Basket::kRimHeight, -0.03f);
  auto [p0, v0] = throwThrough(meet, Vec3(speed, -4.0f, 2.0f), meetTime);
  engine::GameObject* ball = court.ball(p0, v0);
  double t = 0;
  for (int i = 0; i < 150; ++i) {
    t += 0.02;
    b.root->transform().setPosition(Vec3(x0 + speed * static_cast<float>(t), Basket::kRimHeight, 0));
    court.world.step(0.02f);
  }
  const auto seen = rec(ball).names("trigger");
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[0], "RingCollider");
  EXPECT_EQ(seen[1], "Goal");
  EXPECT_EQ(rec(ball).count("enter", "Ring_01"), 0) << "a clean drop into the moving ring should not touch it";
  // The same throw at a basket that stays where it started misses it entirely.
  Court still;
  still.floor();
  still.basket(Vec3(x0, Basket::kRimHeight, 0));
  engine::GameObject* other = still.ball(p0, v0);
  still.run(3.0);
  EXPECT_EQ(rec(other).count("trigger", "Goal"), 0);
}

}  // namespace
