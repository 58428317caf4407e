// A ball's flight on the court with real physics: swish and board goals, a ball from below,
// one score per ball, the next ball after a miss and the next level after a goal, the rim's
// single bounce, the fade-out, and the bound on a shot that never lands.
#include "shot_stage.h"

#include "engine/physics/physics.h"

namespace {

using namespace shottest;

// Launches the ball in hand as the flick control does at the end of the throw, but from a
// chosen point with a chosen velocity.
engine::GameObject* Launch(Stage& s, const Vec3& from, const Vec3& v) {
  engine::GameObject* ball = s.gm()._GoCreatedBall.get();
  ball->setName("FlickedObject");
  s.control()._GoThrowedBall = ball;
  s.mode()._bIsPerfectGoal = true;
  s.mode()._bIsReleased = true;
  auto* handler = ball->getComponent<BBFlickItemHandler>();
  handler->_BallCollider->setEnabled(true);
  ball->transform().setPosition(from);
  handler->_RbBasketBall->setKinematic(false);
  handler->_RbBasketBall->setUseGravity(true);
  handler->_RbBasketBall->setVelocity(v);
  handler->SetTrailRender(true);
  handler->StartFlightWatch();
  return ball;
}

// Start and velocity of a throw through `through` after `t` seconds, arriving with `v`.
std::pair<Vec3, Vec3> Through(const Vec3& through, const Vec3& v, float t) {
  const Vec3 g(0, -9.81f, 0);
  const Vec3 v0 = v - g * t;
  return {through - v0 * t - 0.5f * g * t * t, v0};
}

struct FlightCase {
  const char* name;
  Vec3 through;  // relative to the rim's centre
  Vec3 velocity;
  float time;
  const char* outcome;  // what the shot log shows
  bool touchedBoardOrRim;
};

TEST(BallFlight, SwishIsPerfectBoardFirstIsNormalAndFromBelowIsNoGoal) {
  const FlightCase cases[] = {
      {"swish", {-0.02f, 0.05f, 0}, {1.2f, -5.0f, 0}, 0.9f, "perfect", false},
      // Through a point at the board's face, falling back off it into the ring.
      {"off_the_board", {0.23f, 0.45f, 0}, {2.2f, -2.0f, 0}, 0.9f, "goal", true},
      {"up_through_the_net", {0, 0, 0}, {-0.8f, 4.5f, 0}, 0.25f, "miss", false},
  };
  for (const FlightCase& c : cases) {
    Stage s;
    s.startGame(1);
    const int goalsBefore = s.data()._GoalsMadeText();
    auto [p0, v0] = Through(s.layout.rim + c.through, c.velocity, c.time);
    Launch(s, p0, v0);
    ASSERT_TRUE(s.runUntil([&] { return !ShotLog::Instance().Records().empty(); }, 4.0)) << c.name;
    EXPECT_EQ(ShotLog::Instance().Records()[0].outcome, c.outcome) << c.name;
    EXPECT_EQ(s.sound.count("PoleBoard") > 0, c.touchedBoardOrRim) << c.name;
    const bool goal = std::string(c.outcome) != "miss";
    EXPECT_EQ(s.data()._GoalsMadeText(), goalsBefore + (goal ? 1 : 0)) << c.name;
    EXPECT_EQ(s.sound.count("CrowdGoalMade"), goal ? 1 : 0) << c.name;
    if (goal) {
      EXPECT_EQ(s.hub.loads("ScoreParticle"), 1) << c.name;
      // The goal clears the aim and the ghost path.
      EXPECT_EQ(s.parts.ghostDots[0]->transform().position(), Vec3(-1000, -1000, -1000)) << c.name;
      EXPECT_EQ(s.screen.quickBar.back(), false) << c.name;
    }
  }
}

TEST(BallFlight, OneBallScoresOnceAndMustEnterTheRingAgainForAnyLaterGoal) {
  Stage s;
  s.startGame(1);
  engine::GameObject* ball = Launch(s, {-3, 6, 0}, {0, 0, 0});
  ball->getComponent<BBFlickItemHandler>()->_RbBasketBall->setUseGravity(false);
  auto enter = [&](engine::GameObject* trigger) {
    engine::Contact c;
    c.other = trigger;
    c.otherCollider = trigger->getComponent<engine::Collider>();
    c.ownCollider = ball->getComponent<engine::Collider>();
    s.world.dispatchTriggerEnter(*ball, c);
  };
  enter(s.parts.goalTrigger);  // from below: no goal
  EXPECT_FALSE(s.mode()._bIsGoalDone);
  EXPECT_EQ(s.data()._GoalsMadeText(), 0);
  enter(s.parts.ringTrigger);
  enter(s.parts.goalTrigger);  // ring then goal: the goal
  EXPECT_EQ(s.data()._GoalsMadeText(), 1);
  enter(s.parts.ringTrigger);
  enter(s.parts.goalTrigger);  // the same ball again: nothing
  EXPECT_EQ(s.data()._GoalsMadeText(), 1);
  EXPECT_EQ(s.hub.loads("ScoreParticle"), 1);
  EXPECT_EQ(ShotLog::Instance().Records().size(), 1u);
  // The miss marker does not fire for a ball that has scored.
  enter(s.parts.missTrigger);
  EXPECT_EQ(s.hub.loads("GoalMiss"), 0);
}

TEST(BallFlight, MissMarkerShowsMissedOnceAndPassesTheBallThrough) {
  Stage s;
  s.startGame(1);
  engine::GameObject* ball = Launch(s, {-4, 2.5f, 0}, {1.5f, 1.0f, 0});
  ASSERT_TRUE(s.runUntil([&] { return ball->getComponent<BBFlickItemHandler>()->mbIsGrounded; }, 4.0));
  EXPECT_EQ(s.hub.loads("GoalMiss"), 1);
  EXPECT_EQ(s.sound.count("CrowdGoalMiss"), 1);
  EXPECT_EQ(s.screen.scoreOnCombos, "Missed");
  EXPECT_EQ(s.screen.goalParticleText, "");
  EXPECT_TRUE(engine::Physics::isIgnoringCollision(s.parts.missTrigger->getComponent<engine::Collider>(),
                                                   ball->getComponent<engine::Collider>()));
}

TEST(BallFlight, AMissGivesTheNextBallAtOnceAtTheSameLevel) {
  Stage s;
  s.startGame(1);
  engine::GameObject* first = Launch(s, {-4, 2.5f, 0}, {1.5f, 1.0f, 0});
  auto* handler = first->getComponent<BBFlickItemHandler>();
  ASSERT_TRUE(s.runUntil([&] { return handler->mbIsGrounded; }, 4.0));
  // In the frame of the floor contact the next ball is already spawned and handed over.
  EXPECT_NE(s.gm()._GoCreatedBall.get(), first);
  EXPECT_EQ(s.gm()._GoCreatedBall->name(), "BasketBall");
  EXPECT_EQ(s.control().mTrFlickObject.get(), s.gm()._GoCreatedBall.get());
  EXPECT_EQ(s.control().mePlayerState, ePlayerState::Tap);
  EXPECT_EQ(s.levels.nextLevels, 0);
  EXPECT_EQ(s.data()._BallsRemaining(), 4);
  EXPECT_EQ(s.data()._WastageText(), 1);
  s.run(2.0);
  EXPECT_EQ(s.levels.nextLevels, 0);
}

TEST(BallFlight, AGoalLoadsTheNextLevelOneSecondAfterTheFloorInArcadeAndATenthInTimeAttack) {
  struct Case {
    int mode;
    double delay;
  } cases[] = {{1, 1.0}, {2, 0.1}};
  for (const Case& c : cases) {
    Stage s;
    s.startGame(c.mode);
    auto [p0, v0] = Through(s.layout.rim + Vec3(-0.02f, 0.05f, 0), {1.2f, -5.0f, 0}, 0.9f);
    engine::GameObject* ball = Launch(s, p0, v0);
    engine::ObjectRef ref(ball);
    auto* handler = ball->getComponent<BBFlickItemHandler>();
    ASSERT_TRUE(s.runUntil([&] { return handler->mbIsGrounded; }, 4.0)) << c.mode;
    ASSERT_TRUE(handler->_bisGoalHappened) << c.mode;
    const double landed = s.world.time().time;
    engine::GameObject* inHand = s.gm()._GoCreatedBall.get();
    EXPECT_EQ(inHand, ball) << "a goal gives no ball at the floor";
    ASSERT_TRUE(s.runUntil([&] { return s.levels.nextLevels == 1; }, 2.0)) << c.mode;
    EXPECT_NEAR(s.world.time().time - landed, c.delay, s.dt + 1e-6) << c.mode;
    EXPECT_EQ(s.levels.restarts, 1) << c.mode;
    // The scored ball vanishes at once; the level's ball and the returned control's ball are
    // spawned, and the unthrown one of them goes a second later.
    s.frame();
    EXPECT_FALSE(ref) << c.mode;
    EXPECT_EQ(s.gm()._GoCreatedBall->name(), "BasketBall");
  }
}

TEST(BallFlight, TheRimBouncesTheBallOnceAndLetsItThroughAfterwards) {
  Stage s;
  s.startGame(1);
  // Onto the front of the rim.
  auto [p0, v0] = Through(s.layout.rim + Vec3(-0.26f, 0.1f, 0), {1.0f, -3.0f, 0}, 0.8f);
  engine::GameObject* ball = Launch(s, p0, v0);
  auto* ringCollider = s.parts.ring->getComponent<engine::Collider>();
  ASSERT_TRUE(s.runUntil([&] { return s.sound.count("PoleBoard") > 0; }, 2.0));
  EXPECT_FALSE(s.mode()._bIsPerfectGoal);
  EXPECT_TRUE(engine::Physics::isIgnoringCollision(ringCollider, ball->getComponent<engine::Collider>()));
  // The floor is never ignored.
  s.runUntil([&] { return ball->getComponent<BBFlickItemHandler>()->mbIsGrounded; }, 4.0);
  EXPECT_FALSE(engine::Physics::isIgnoringCollision(s.parts.court->getComponent<engine::Collider>(),
                                                    ball->getComponent<engine::Collider>()));
}

TEST(BallFlight, ALandedBallFadesOutAndIsGoneAfterNinetyOneFrames) {
  Stage s;
  s.startGame(1);
  engine::GameObject* ball = Launch(s, {-4, 2.5f, 0}, {1.5f, 1.0f, 0});
  engine::ObjectRef ref(ball);
  auto* handler = ball->getComponent<BBFlickItemHandler>();
  ASSERT_TRUE(s.runUntil([&] { return handler->mbIsGrounded; }, 4.0));
  auto* renderer = ball->getComponent<engine::MeshRenderer>();
  // The fade starts in the frame of the floor contact: one step is done.
  EXPECT_FLOAT_EQ(renderer->drawMaterial()->color.a, 0.99f);
  int steps = 1;
  float lastAlpha = 0.99f;
  while (ref && steps < 200) {
    s.frame();
    ++steps;
    if (ref) {
      const float a = renderer->drawMaterial()->color.a;
      EXPECT_LT(a, lastAlpha);
      lastAlpha = a;
      // The transparent material carries the ball's own texture.
      EXPECT_EQ(renderer->drawMaterial()->mainTexture, s.parts.basketBallMaterial->mainTexture);
      EXPECT_EQ(renderer->drawMaterial()->shader, engine::ShaderKind::Transparent);
    }
  }
  EXPECT_EQ(steps, 91);
}

TEST(BallFlight, AShotThatNeverLandsEndsAsAMissAfterTheBoundNotCountingPause) {
  Stage s;
  s.startGame(1);
  engine::GameObject* ball = Launch(s, {-3, 6, 0}, {0, 0, 0});
  auto* handler = ball->getComponent<BBFlickItemHandler>();
  handler->_RbBasketBall->setUseGravity(false);  // hangs in the air
  s.run(5.0);
  // Frozen by a pause for a while: that time does not count.
  s.gm().OnPauesEvent();
  s.run(10.0);
  EXPECT_FALSE(handler->mbIsGrounded);
  s.gm().OnResumeEvent();
  handler->_RbBasketBall->setUseGravity(false);
  ASSERT_TRUE(s.runUntil([&] { return handler->mbIsGrounded; }, 8.0));
  EXPECT_EQ(ShotLog::Instance().Records().back().outcome, "miss");
  EXPECT_EQ(s.data()._BallsRemaining(), 4);
  // A ball that drops out of the court ends too.
  engine::GameObject* next = Launch(s, {-3, 2, 0}, {0, 0, 0});
  next->getComponent<BBFlickItemHandler>()->_BallCollider->setEnabled(false);
  next->getComponent<engine::RigidBody>()->setVelocity({0, 0, 0});
  // With no collider the body is not simulated; move it below the court by hand.
  next->transform().setPosition({-3, -10, 0});
  ASSERT_TRUE(s.runUntil([&] { return next->getComponent<BBFlickItemHandler>()->mbIsGrounded; }, 1.0));
}

}  // namespace
