// Rigid bodies: freezing a flying ball kinematic and releasing it, switching modes keeping
// what the game set, kinematic bodies following their transform, gravity as a setting.
#include "court.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace hvtest;
using engine::Vec3;

namespace {

struct FreezeCase {
  const char* name;
  float dt;          // frame time
  int flyFrames;     // frames of flight before the freeze
  int frozenFrames;  // frames spent kinematic
  bool restoreVelocityByHand;  // the game sets the saved velocity again on release (as pause does)
};

class FreezeRelease : public ::testing::TestWithParam<FreezeCase> {};

// Positions of a ball per physics step, from launch, leaving out the steps it spent frozen.
TEST_P(FreezeRelease, ReleasedBallContinuesTheSamePath) {
  const FreezeCase& c = GetParam();
  Court court;
  const Vec3 start(0, 2, 0), v0(3.0f, 6.0f, 1.0f);
  engine::GameObject* ref = court.ball(start, v0, 0.12f, "Reference");
  engine::GameObject* ball = court.ball(start + Vec3(0, 0, 3), v0, 0.12f, "Frozen");
  body(ref).setAngularVelocity(Vec3(0, 0, 4));
  body(ball).setAngularVelocity(Vec3(0, 0, 4));

  std::vector<Vec3> refPath, ballPath;
  uint64_t lastStep = 0;
  auto record = [&](bool frozen) {
    const uint64_t steps = court.world.time().physicsSteps;
    if (steps == lastStep) return;
    lastStep = steps;
    refPath.push_back(ref->transform().position());
    if (!frozen) ballPath.push_back(ball->transform().position() - Vec3(0, 0, 3));
  };
  for (int i = 0; i < c.flyFrames; ++i) {
    court.world.step(c.dt);
    record(false);
  }
  const Vec3 saved = body(ball).velocity();
  const Vec3 savedSpin = body(ball).angularVelocity();
  const Vec3 frozenAt = ball->transform().position();
  body(ball).setKinematic(true);
  const size_t before = ballPath.size();
  for (int i = 0; i < c.frozenFrames; ++i) {
    court.world.step(c.dt);
    record(true);
    ASSERT_EQ(ball->transform().position(), frozenAt) << "a frozen ball does not move";
  }
  const size_t frozenSteps = refPath.size() - before;
  body(ball).setKinematic(false);
  if (c.restoreVelocityByHand) {
    body(ball).setVelocity(saved);
    body(ball).setAngularVelocity(savedSpin);
  }
  lastStep = court.world.time().physicsSteps;
  while (ballPath.size() < before + 40) {
    court.world.step(c.dt);
    const uint64_t steps = court.world.time().physicsSteps;
    if (steps == lastStep) continue;
    lastStep = steps;
    ballPath.push_back(ball->transform().position() - Vec3(0, 0, 3));
  }
  // The frozen ball's path, with the frozen steps cut out, is the reference path.
  Court replay;  // the reference again, uninterrupted, for as many steps as needed
  engine::GameObject* again = replay.ball(start, v0, 0.12f, "Replay");
  body(again).setAngularVelocity(Vec3(0, 0, 4));
  std::vector<Vec3> full;
  while (full.size() < ballPath.size()) {
    const uint64_t s = replay.world.time().physicsSteps;
    replay.world.step(0.02f);
    if (replay.world.time().physicsSteps != s) full.push_back(again->transform().position());
  }
  ASSERT_GT(frozenSteps, 0u);
  for (size_t i = 0; i < ballPath.size(); ++i)
    ASSERT_LT(glm::length(ballPath[i] - full[i]), 1e-4f) << c.name << " step " << i;
  EXPECT_LT(glm::length(body(ball).angularVelocity() - body(again).angularVelocity()), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Pause, FreezeRelease,
    ::testing::Values(FreezeCase{"one_step_frozen", 0.02f, 10, 1, true},
                      FreezeCase{"a_second_frozen", 0.02f, 15, 50, true},
                      FreezeCase{"sixty_fps_frames", 1.0f / 60.0f, 31, 47, true},
                      FreezeCase{"released_without_setting_it_again", 0.02f, 15, 20, false}),
    [](const ::testing::TestParamInfo<FreezeCase>& p) { return std::string(p.param.name); });

TEST(BodyModes, SwitchingKeepsWhatTheGameSet) {
  Court court;
  engine::GameObject* ball = court.ball(Vec3(0, 5, 0), Vec3(0));
  engine::RigidBody& rb = body(ball);
  rb.setKinematic(true);
  rb.setUseGravity(false);
  rb.setMass(2.5f);
  rb.setDrag(0.5f);
  rb.setVelocity(Vec3(1, 0, 0));  // set while kinematic: used once released
  court.run(0.2);
  EXPECT_EQ(ball->transform().position(), Vec3(0, 5, 0));
  rb.setKinematic(false);
  court.run(1.0);
  EXPECT_FALSE(rb.isKinematic());
  EXPECT_FALSE(rb.useGravity());
  EXPECT_EQ(rb.mass(), 2.5f);
  EXPECT_EQ(rb.drag(), 0.5f);
  const Vec3 p = ball->transform().position();
  EXPECT_NEAR(p.y, 5.0f, 1e-4f) << "gravity stayed off";
  // One second at drag 0.5 from 1 m/s: (1 - e^-0.5) / 0.5 metres.
  EXPECT_NEAR(p.x, (1.0f - std::exp(-0.5f)) / 0.5f, 0.01f);
  EXPECT_NEAR(rb.velocity().x, std::exp(-0.5f), 0.01f);
}

TEST(BodyModes, KinematicBodyFollowsItsTransformAndPushesBalls) {
  Court court;
  court.floor();
  engine::GameObject* paddle = court.box("Paddle", Vec3(-1, 0.3f, 0), Vec3(0.2f, 0.6f, 1.0f));
  auto* prb = paddle->addComponent<engine::RigidBody>();
  prb->setKinematic(true);
  engine::GameObject* ball = court.ball(Vec3(0, 0.121f, 0), Vec3(0));
  court.run(0.5);
  for (int i = 0; i < 50; ++i) {  // the game slides the paddle at 2 m/s
    paddle->transform().setPosition(Vec3(-1 + 0.04f * static_cast<float>(i + 1), 0.3f, 0));
    court.world.step(0.02f);
  }
  EXPECT_NEAR(paddle->transform().position().x, 1.0f, 1e-5f) << "nothing but the game moves a kinematic body";
  EXPECT_GT(ball->transform().position().x, 1.1f) << "the paddle shoved the ball ahead of it";
  EXPECT_EQ(rec(ball).count("enter", "Paddle"), 1);
}

TEST(BodyModes, GravityIsASettingTheGameCanReadAndChange) {
  Court court;
  EXPECT_EQ(engine::Physics::gravity(), Vec3(0, -9.81f, 0));
  engine::GameObject* ball = court.ball(Vec3(0, 10, 0), Vec3(0));
  court.run(1.0);
  // Falling one second in 100 semi-implicit steps of 0.01 s: g * 0.5 * (1 + 0.01) metres.
  EXPECT_NEAR(ball->transform().position().y, 10.0f - 9.81f * 0.505f, 1e-3f);
  EXPECT_TRUE(engine::Physics::setGravity(Vec3(0, 0, 0)));
  const Vec3 v = body(ball).velocity();
  court.run(0.5);
  EXPECT_EQ(engine::Physics::gravity(), Vec3(0));
  EXPECT_NEAR(body(ball).velocity().y, v.y, 1e-5f) << "no gravity, no change of speed";
}

TEST(BodyModes, ForcesAndImpulses) {
  Court court;
  court.physics.setGravity(Vec3(0));
  engine::GameObject* a = court.ball(Vec3(0, 1, 0), Vec3(0), 0.12f, "A");
  engine::GameObject* b = court.ball(Vec3(0, 1, 5), Vec3(0), 0.12f, "B");
  body(a).addForce(Vec3(0.6f * 2.0f, 0, 0), engine::ForceMode::Impulse);  // 2 m/s on 0.6 kg
  body(b).addForce(Vec3(3.0f, 0, 0), engine::ForceMode::Acceleration);    // over one 0.02 s step
  court.run(0.02);
  EXPECT_NEAR(body(a).velocity().x, 2.0f, 1e-5f);
  EXPECT_NEAR(body(b).velocity().x, 3.0f * 0.02f, 1e-5f);
  court.run(0.1);
  EXPECT_NEAR(body(b).velocity().x, 3.0f * 0.02f, 1e-5f) << "a force lasts one step";
}

}  // namespace
