// Real balls in the real scene: through the ring they meet "RingCollider" and then "Goal"
// (from below, the other way round); a ball off the court, one stuck above the floor and one
// through the floor all end their shot as a floor contact, once; fired balls that leave the
// court are removed.
#include "scene_fixture.h"

#include "gameplay/scene/net_mesh.h"
#include "gameplay/scene/shot_bound.h"

#include <algorithm>

using namespace simtest;

namespace {

// Launch point and velocity of a throw that passes `through` after `seconds` at velocity `v`.
std::pair<Vec3, Vec3> ThrowThrough(const Vec3& through, const Vec3& v, float seconds) {
  const Vec3 g(0, -9.81f, 0);
  const Vec3 v0 = v - g * seconds;
  return {through - v0 * seconds - 0.5f * g * seconds * seconds, v0};
}

struct Pass {
  const char* name;
  Vec3 offset;    // where the ball crosses the rim's plane, from the rim's centre
  Vec3 velocity;  // its velocity there
  float seconds;  // from launch
  std::vector<std::string> order;
};

}  // namespace

class ThroughTheRing : public ::testing::TestWithParam<Pass> {};

TEST_P(ThroughTheRing, TriggersComeInTheOrderTheBallMeetsThem) {
  const Pass& c = GetParam();
  SceneFixture f;
  const SideControlParts& parts = f.load();
  f.run(0.1);
  auto [p0, v0] = ThrowThrough(parts.ringCentre + c.offset, c.velocity, c.seconds);
  engine::GameObject* ball = f.ball(p0, v0);
  f.run(3.0);
  std::vector<std::string> goalTriggers;
  for (const std::string& n : rec(ball).names("trigger"))
    if (n == "RingCollider" || n == "Goal") goalTriggers.push_back(n);
  ASSERT_GE(goalTriggers.size(), c.order.size()) << c.name;
  goalTriggers.resize(c.order.size());
  EXPECT_EQ(goalTriggers, c.order) << c.name;
  EXPECT_EQ(rec(ball).count("enter", "Ring_01"), 0) << c.name << ": a clean pass touches no rim";
  // It comes down on the floor (through the slab over it) in the end.
  EXPECT_GE(rec(ball).count("enter", "Basketcourt"), 1) << c.name;
  EXPECT_GE(rec(ball).count("trigger", "base-1"), 1) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Scene, ThroughTheRing,
    ::testing::Values(Pass{"dropped_straight_down", Vec3(0), Vec3(0, -3, 0), 0.5f, {"RingCollider", "Goal"}},
                      Pass{"swish_at_45_degrees", Vec3(0), Vec3(0, -6, 6), 0.9f, {"RingCollider", "Goal"}},
                      Pass{"steep_lob_off_centre", Vec3(0.02f, 0, 0.05f), Vec3(0, -7, 3), 1.2f, {"RingCollider", "Goal"}},
                      Pass{"from_the_side", Vec3(0.03f, 0, 0), Vec3(-4, -6, 0), 0.9f, {"RingCollider", "Goal"}},
                      Pass{"up_through_the_net", Vec3(0, -0.02f, 0), Vec3(0, 4.5f, 0), 0.3f, {"Goal", "RingCollider"}}),
    [](const ::testing::TestParamInfo<Pass>& p) { return std::string(p.param.name); });

TEST(ShotBound, ABallThatLeavesTheCourtEndsItsShotAsAFloorContactOnce) {
  SceneFixture f;
  f.load();
  auto* bound = f.world.find("ShotBound")->getComponent<ShotBound>();
  f.run(0.1);
  // Thrown hard and high over the stands: it leaves the bound before it can land.
  engine::GameObject* ball = f.ball(Vec3(0, 2.2f, -4), Vec3(0, 14, -30));
  ASSERT_TRUE(f.runUntil([&] { return rec(ball).count("enter", "Basketcourt") > 0; }, 6.0));
  EXPECT_EQ(bound->ShotsEnded(), 1);
  EXPECT_LT(ball->transform().position().z, -40.0f) << "ended out of the court, not on it";
  f.run(3.0);
  EXPECT_EQ(rec(ball).count("enter", "Basketcourt"), 1);
  EXPECT_EQ(bound->Watching(), 0);
}

TEST(ShotBound, ABallStuckAboveTheFloorEndsAfterTheLongestFlight) {
  SceneFixture f;
  f.load();
  auto* bound = f.world.find("ShotBound")->getComponent<ShotBound>();
  f.run(0.1);
  // Resting on the top edge of the board: held there, it never reaches the floor.
  engine::GameObject* ball = f.ball(Vec3(0, 4.2f, 0.39f), Vec3(0));
  ball->getComponent<engine::RigidBody>()->setKinematic(true);
  f.run(0.1);
  EXPECT_EQ(bound->Watching(), 1);
  const double start = f.world.time().time;
  ASSERT_TRUE(f.runUntil([&] { return rec(ball).count("enter", "Basketcourt") > 0; }, 10.0));
  const double waited = f.world.time().time - start;
  EXPECT_GT(waited, bound->_fMaxFlightSeconds - 0.2);
  EXPECT_LT(waited, bound->_fMaxFlightSeconds + 0.2);
  f.run(8.0);
  EXPECT_EQ(rec(ball).count("enter", "Basketcourt"), 1) << "ended once";
}

TEST(ShotBound, ABallThatLandsIsNotEndedAgain) {
  SceneFixture f;
  f.load();
  auto* bound = f.world.find("ShotBound")->getComponent<ShotBound>();
  f.run(0.1);
  engine::GameObject* ball = f.ball(Vec3(2, 2.2f, -5), Vec3(0, 2, 2));
  f.run(10.0);
  EXPECT_GE(rec(ball).count("enter", "Basketcourt"), 1);
  EXPECT_EQ(bound->ShotsEnded(), 0);
  EXPECT_EQ(bound->Watching(), 0);
}

TEST(ShotBound, BallsInTheHandAreNotWatchedAndFiredBallsLeavingAreRemoved) {
  SceneFixture f;
  f.load();
  auto* bound = f.world.find("ShotBound")->getComponent<ShotBound>();
  f.run(0.1);
  engine::GameObject* held = f.ball(Vec3(0, 2.2f, -4), Vec3(0), "BasketBall");
  held->getComponent<engine::RigidBody>()->setKinematic(true);
  engine::ObjectRef fired = f.ball(Vec3(0, 3, -1), Vec3(0, 12, -34), "FiringBall");
  f.run(0.2);
  EXPECT_EQ(bound->Watching(), 0);
  ASSERT_TRUE(f.runUntil([&] { return !fired; }, 6.0)) << "a fired ball off the court is removed";
  f.run(8.0);
  EXPECT_EQ(rec(held).count("enter", "Basketcourt"), 0) << "a ball never thrown is never ended";
  EXPECT_EQ(bound->ShotsEnded(), 0);
}

TEST(Net, BendsAsABallGoesThroughAndHangsStillAgainAfter) {
  SceneFixture f;
  const SideControlParts& parts = f.load();
  f.run(1.5);  // a freshly hung net sags a little first
  auto* net = parts.net->getComponent<NetMeshFollower>();
  ASSERT_NE(net, nullptr);
  ASSERT_NE(net->_Mesh, nullptr);
  const std::vector<Vec3> rest = net->_Mesh->positions;
  EXPECT_FALSE(net->Bent());
  auto [p0, v0] = ThrowThrough(parts.ringCentre, Vec3(0, -5, 2), 0.7f);
  engine::GameObject* ball = f.ball(p0, v0);
  float largest = 0;
  f.runUntil(
      [&] {
        for (size_t i = 0; i < rest.size(); ++i)
          largest = std::max(largest, glm::length(net->_Mesh->positions[i] - rest[i]));
        return rec(ball).count("enter", "Basketcourt") > 0;
      },
      3.0);
  EXPECT_GT(largest, 0.02f) << "the ball pushed the net";
  f.world.destroy(ball);
  f.run(6.0);
  float left = 0;
  for (size_t i = 0; i < rest.size(); ++i) left = std::max(left, glm::length(net->_Mesh->positions[i] - rest[i]));
  EXPECT_LT(left, 0.01f) << "and it settles back";
}
