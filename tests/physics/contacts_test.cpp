// Solid contacts: the first touch of a pair is reported once, to both objects; a pair told
// to ignore each other after that first touch passes through on the next one.
#include "court.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace hvtest;
using engine::Vec3;

namespace {

struct TouchCase {
  const char* name;
  const char* target;  // "Board" or "Ring_01"
  Vec3 start;          // relative to the rim center
  Vec3 velocity;
  int approachAxis;    // the axis along which a bounce reverses the ball
  bool ignoreAfterFirstTouch;
};

class SecondTouch : public ::testing::TestWithParam<TouchCase> {};

// Throws the ball from `start` and watches 0.4 s: true when it came back along the approach axis.
bool throwAndWatch(Court& court, engine::GameObject* ball, const Vec3& start, const Vec3& v, int axis) {
  ball->transform().setPosition(start);
  body(ball).setVelocity(v);
  body(ball).setAngularVelocity(Vec3(0));
  const float sign = v[axis] > 0 ? 1.0f : -1.0f;
  bool bounced = false;
  for (int i = 0; i < 20; ++i) {
    court.world.step(0.02f);
    if (body(ball).velocity()[axis] * sign < 0) bounced = true;
  }
  return bounced;
}

TEST_P(SecondTouch, FirstTouchBouncesAndIsReportedOnceIgnoredPairPassesAfterwards) {
  const TouchCase& c = GetParam();
  Court court;
  court.floor();
  Basket b = court.basket(Vec3(0, Basket::kRimHeight, 0), false);
  engine::GameObject* target = c.target == std::string("Board") ? b.board : b.ring;
  const Vec3 rim(0, Basket::kRimHeight, 0);
  engine::GameObject* ball = court.ball(rim + c.start + Vec3(0, 0, -5), Vec3(0));  // parked out of the way
  body(ball).setUseGravity(true);
  if (c.ignoreAfterFirstTouch) {
    // What the game's ball handler does: the first touch of anything but the floor is the last.
    rec(ball).onEnter = [](const engine::Contact& ct) { engine::Physics::ignoreCollision(ct); };
  }

  EXPECT_TRUE(throwAndWatch(court, ball, rim + c.start, c.velocity, c.approachAxis)) << "the first touch bounces";
  ASSERT_EQ(rec(ball).count("enter", c.target), 1);
  ASSERT_EQ(rec(target).count("enter", "Ball"), 1) << "the other object hears it too";
  const auto* first = rec(ball).first("enter", c.target);
  // Seen from the ball: the normal points from the target at the ball, and the target comes
  // at the ball (other minus own velocity points back along the approach).
  EXPECT_LT(first->normal[c.approachAxis] * c.velocity[c.approachAxis], 0.0f);
  EXPECT_LT(first->relativeVelocity[c.approachAxis] * c.velocity[c.approachAxis], 0.0f);

  const bool bouncedAgain = throwAndWatch(court, ball, rim + c.start, c.velocity, c.approachAxis);
  if (c.ignoreAfterFirstTouch) {
    EXPECT_FALSE(bouncedAgain) << "an ignored pair passes through";
    EXPECT_EQ(rec(ball).count("enter", c.target), 1);
    EXPECT_EQ(rec(target).count("enter", "Ball"), 1);
  } else {
    EXPECT_TRUE(bouncedAgain);
    EXPECT_EQ(rec(ball).count("enter", c.target), 2) << "a new touch after separating is a new entry";
    EXPECT_EQ(rec(ball).count("exit", c.target), 2);
  }
}

INSTANTIATE_TEST_SUITE_P(
    BoardAndRim, SecondTouch,
    ::testing::Values(TouchCase{"board", "Board", Vec3(0.5f, 0.35f, -1.5f), Vec3(0, 1.0f, 6.0f), 2, false},
                      TouchCase{"board_ignored", "Board", Vec3(0.5f, 0.35f, -1.5f), Vec3(0, 1.0f, 6.0f), 2, true},
                      TouchCase{"rim", "Ring_01", Vec3(0, 0.6f, -0.30f), Vec3(0, -1.0f, 0), 1, false},
                      TouchCase{"rim_ignored", "Ring_01", Vec3(0, 0.6f, -0.30f), Vec3(0, -1.0f, 0), 1, true}),
    [](const ::testing::TestParamInfo<TouchCase>& p) { return std::string(p.param.name); });

TEST(Contacts, RollingAlongTheFloorIsOneTouch) {
  Court court;
  engine::GameObject* floor = court.floor();
  engine::GameObject* ball = court.ball(Vec3(0, 0.121f, 0), Vec3(3, 0, 0));
  court.run(3.0);
  EXPECT_GT(ball->transform().position().x, 3.0f) << "it rolled";
  EXPECT_EQ(rec(ball).count("enter", "Basketcourt"), 1);
  EXPECT_EQ(rec(ball).count("exit", "Basketcourt"), 0);
  EXPECT_EQ(rec(floor).count("enter", "Ball"), 1);
}

TEST(Contacts, TwoBallsBothHearTheirCollision) {
  Court court;
  engine::GameObject* a = court.ball(Vec3(-1, 2, 0), Vec3(4, 0, 0), 0.12f, "A");
  engine::GameObject* b = court.ball(Vec3(1, 2, 0), Vec3(-4, 0, 0), 0.12f, "B");
  body(a).setUseGravity(false);
  body(b).setUseGravity(false);
  court.run(0.6);
  ASSERT_EQ(rec(a).count("enter", "B"), 1);
  ASSERT_EQ(rec(b).count("enter", "A"), 1);
  EXPECT_LT(body(a).velocity().x, 0.0f) << "they bounced apart";
  EXPECT_GT(body(b).velocity().x, 0.0f);
  // Each side sees the other coming at it at the closing speed, and a normal pointing at itself.
  EXPECT_NEAR(rec(a).first("enter", "B")->relativeVelocity.x, -8.0f, 0.5f);
  EXPECT_NEAR(rec(b).first("enter", "A")->relativeVelocity.x, 8.0f, 0.5f);
  EXPECT_LT(rec(a).first("enter", "B")->normal.x, -0.9f);
  EXPECT_GT(rec(b).first("enter", "A")->normal.x, 0.9f);
}

TEST(Contacts, DisabledColliderLetsTheBallThroughUntilEnabledAgain) {
  Court court;
  engine::GameObject* floor = court.floor();
  engine::GameObject* shelf = court.box("Shelf", Vec3(0, 1.0f, 0), Vec3(2, 0.1f, 2), engine::PhysicsMaterial{0.6f, 0, 0});
  auto* shelfCollider = shelf->getComponent<engine::BoxCollider>();
  shelfCollider->setEnabled(false);
  engine::GameObject* ball = court.ball(Vec3(0, 2, 0), Vec3(0));
  float lowest = 2.0f;
  for (int i = 0; i < 50; ++i) {
    court.world.step(0.02f);
    lowest = std::min(lowest, ball->transform().position().y);
  }
  EXPECT_LT(lowest, 0.5f) << "fell through the disabled shelf";
  EXPECT_EQ(rec(ball).count("enter", "Shelf"), 0);
  EXPECT_EQ(rec(ball).count("enter", "Basketcourt"), 1);

  shelfCollider->setEnabled(true);
  ball->transform().setPosition(Vec3(0, 2, 0));
  body(ball).setVelocity(Vec3(0));
  court.run(4.0);
  EXPECT_NEAR(ball->transform().position().y, 1.05f + 0.12f, 0.01f) << "rests on the shelf again";
  EXPECT_GE(rec(ball).count("enter", "Shelf"), 1);
  (void)floor;
}

TEST(Contacts, ColliderUnderABodyMovesWithItAndReportsToBothObjects) {
  // A body whose collider sits on a child object: contacts reach the child and the body's object.
  Court court;
  court.floor();
  engine::GameObject* root = court.world.createObject("Crate");
  root->transform().setPosition(Vec3(0, 2, 0));
  root->addComponent<Recorder>();
  auto* rb = root->addComponent<engine::RigidBody>();
  rb->setMass(2.0f);
  engine::GameObject* part = court.box("CrateShell", Vec3(0, 0.25f, 0), Vec3(0.5f, 0.5f, 0.5f),
                                      engine::PhysicsMaterial{0.6f, 0.0f, 0.0f}, false, root);
  court.run(2.0);
  EXPECT_NEAR(root->transform().position().y, 0.0f, 0.02f) << "the shell's bottom rests on the floor";
  EXPECT_EQ(rec(part).count("enter", "Basketcourt"), 1);
  EXPECT_EQ(rec(root).count("enter", "Basketcourt"), 1);
}

}  // namespace

namespace {

TEST(Lifecycle, PhysicsWorldMadeAfterTheSceneFindsItsColliders) {
  engine::log::setEchoToStderr(false);
  engine::World world;
  engine::GameObject* floor = world.createObject("Basketcourt");
  floor->transform().setPosition(Vec3(0, -0.1f, 0));
  floor->addComponent<engine::BoxCollider>()->setSize(Vec3(10, 0.2f, 10));
  engine::GameObject* ball = world.createObject("Ball");
  ball->transform().setPosition(Vec3(0, 1, 0));
  ball->addComponent<engine::SphereCollider>()->setRadius(0.12f);
  ball->addComponent<engine::RigidBody>();
  auto* heard = ball->addComponent<Recorder>();
  engine::GameObject* parked = world.createObject("Parked");
  parked->addComponent<engine::SphereCollider>();
  parked->setActive(false);  // inactive objects join when they are activated
  engine::PhysicsWorld physics(world);
  EXPECT_EQ(physics.stats().staticObjects + physics.stats().dynamicBodies, 0) << "built at the first step";
  for (int i = 0; i < 100; ++i) world.step(0.02f);
  EXPECT_EQ(heard->count("enter", "Basketcourt"), 1);
  EXPECT_NEAR(ball->transform().position().y, 0.12f, 0.01f);
  EXPECT_EQ(physics.stats().staticObjects, 1);
  parked->setActive(true);
  world.step(0.02f);
  EXPECT_EQ(physics.stats().staticObjects, 2);
}

TEST(Lifecycle, BallDestroyedFromItsOwnContactHandlerGoesQuietly) {
  Court court;
  court.floor();
  engine::GameObject* ball = court.ball(Vec3(0, 1, 0), Vec3(0));
  engine::GameObject* other = court.ball(Vec3(3, 1, 0), Vec3(0), 0.12f, "Other");
  rec(ball).onEnter = [&court, ball](const engine::Contact&) { court.world.destroy(ball); };
  court.run(1.0);
  EXPECT_EQ(court.world.find("Ball"), nullptr);
  EXPECT_EQ(court.physics.stats().dynamicBodies, 1);
  EXPECT_EQ(rec(other).count("enter", "Basketcourt"), 1) << "the rest of the world carries on";
  // A scene reload takes everything down; the physics world is left empty and still works.
  court.world.registerScene("Empty", [](engine::World&) {});
  court.world.loadSceneNow("Empty");
  court.run(0.1);
  EXPECT_EQ(court.physics.stats().staticObjects + court.physics.stats().dynamicBodies, 0);
}

}  // namespace
