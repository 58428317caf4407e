// A fast ball (25 m/s) never skips through the thin ring trigger or the board. The table
// includes a small ball against thin targets, where plain stepping would jump right over them.
#include "court.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace hvtest;
using engine::Vec3;

namespace {

struct FastCase {
  const char* name;
  float radius;
  bool targetIsBoard;  // else a thin trigger plate
  float thickness;
  Vec3 direction;  // of flight
  int substeps = 2;
};

constexpr float kSpeed = 25.0f;
// Steps of 0.25 m from here put the ball's center 13 cm before the target, then 12 cm past it.
constexpr float kStartDepth = 2.13f;

class FastBall : public ::testing::TestWithParam<FastCase> {};

// The target is a plate 2 m across, its faces at z = 0 and z = thickness, facing the ball.
void build(Court& court, const FastCase& c, engine::GameObject*& target) {
  court.physics.setGravity(Vec3(0));
  if (c.targetIsBoard) {
    target = court.box("Board", Vec3(0, 0, c.thickness * 0.5f), Vec3(2, 2, c.thickness),
                       engine::PhysicsMaterial::backboard());
  } else {
    target = court.world.createObject("RingCollider");
    target->transform().setPosition(Vec3(0, 0, c.thickness * 0.5f));
    auto* cyl = target->addComponent<engine::CylinderCollider>();
    cyl->setRadius(1.0f);
    cyl->setHeight(c.thickness);
    cyl->setDirection(2);
    cyl->setTrigger(true);
    target->addComponent<Recorder>();
  }
}

// Flies the ball at the target; returns the largest z its center reached.
float fly(Court& court, engine::GameObject* ball, int frames = 20) {
  float deepest = -10.0f;
  for (int i = 0; i < frames; ++i) {
    court.world.step(0.02f);
    deepest = std::max(deepest, ball->transform().position().z);
  }
  return deepest;
}

TEST_P(FastBall, NeverSkipsThroughThinTargets) {
  const FastCase& c = GetParam();
  Court court;
  engine::GameObject* target = nullptr;
  build(court, c, target);
  court.physics.setSubsteps(c.substeps);
  const Vec3 dir = glm::normalize(c.direction);
  engine::GameObject* ball = court.ball(-dir * (kStartDepth / dir.z), dir * kSpeed, c.radius);
  const float deepest = fly(court, ball);
  if (c.targetIsBoard) {
    EXPECT_EQ(rec(ball).count("enter", "Board"), 1) << c.name;
    EXPECT_LT(deepest, c.thickness) << c.name << ": the ball's center went past the board's far face";
    EXPECT_LT(body(ball).velocity().z, 0.0f) << c.name << ": it came back";
  } else {
    EXPECT_EQ(rec(ball).count("trigger", "RingCollider"), 1) << c.name;
    EXPECT_EQ(rec(target).count("trigger", "Ball"), 1) << c.name;
    EXPECT_EQ(rec(ball).count("untrigger", "RingCollider"), 1) << c.name << ": and left it again";
    EXPECT_GT(deepest, 1.0f) << c.name << ": a trigger does not stop the ball";
    // Seen from the ball the trigger's normal faces back the way it came, and the trigger
    // comes at it at its speed.
    const auto* in = rec(ball).first("trigger", "RingCollider");
    EXPECT_LT(glm::dot(in->normal, dir), -0.5f) << c.name;
    EXPECT_NEAR(glm::dot(in->relativeVelocity, dir), -kSpeed, 0.5f) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ccd, FastBall,
    ::testing::Values(FastCase{"basketball_at_board", 0.12f, true, 0.03f, Vec3(0, 0, 1)},
                      FastCase{"basketball_at_board_slanting", 0.12f, true, 0.03f, Vec3(0.3f, -0.4f, 1)},
                      FastCase{"small_ball_at_thin_board", 0.04f, true, 0.01f, Vec3(0, 0, 1)},
                      FastCase{"basketball_through_ring_trigger", 0.12f, false, 0.04f, Vec3(0, 0, 1)},
                      FastCase{"small_ball_through_thin_trigger", 0.04f, false, 0.005f, Vec3(0, 0, 1)},
                      FastCase{"small_ball_through_thin_trigger_slanting", 0.04f, false, 0.005f,
                               Vec3(-0.5f, 0.2f, 1)},
                      FastCase{"basketball_at_board_whole_steps", 0.12f, true, 0.03f, Vec3(0, 0, 1), 1},
                      FastCase{"basketball_through_ring_trigger_whole_steps", 0.12f, false, 0.04f, Vec3(0, 0, 1), 1}),
    [](const ::testing::TestParamInfo<FastCase>& p) { return std::string(p.param.name); });

TEST(FastBallScene, WithoutSweptTestsTheSmallBallDoesSkipThrough) {
  // The scene above is thin enough to matter: switch the swept tests off and the small ball
  // goes through both the thin board and the thin trigger unseen.
  for (bool board : {true, false}) {
    Court court;
    engine::GameObject* target = nullptr;
    const FastCase c{"plain", 0.04f, board, board ? 0.01f : 0.005f, Vec3(0, 0, 1)};
    build(court, c, target);
    engine::GameObject* ball = court.ball(Vec3(0, 0, -kStartDepth), Vec3(0, 0, kSpeed), c.radius);
    body(ball).setContinuousCollision(false);
    const float deepest = fly(court, ball);
    EXPECT_GT(deepest, 1.0f) << (board ? "board" : "trigger");
    EXPECT_EQ(rec(ball).entries.size(), 0u) << (board ? "board" : "trigger");
  }
}

}  // namespace
