// The flick control on a court with real physics and the real frame loop: the drag's angle
// and speed term, the launch at the end of the throw clip, the shooter's states, the ghost
// path, edge cancellation, the pause button's press, and the dots.
#include "shot_stage.h"

#include "engine/physics/physics.h"
#include "gameplay/shot/flick_math.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace shottest;

// A drag counts as its share of the screen's shorter side times the control's drag span.
float SquaredDrag(Stage& s, Vec2 a, Vec2 b) {
  const engine::Input& in = s.world.input();
  const float shorter = static_cast<float>(std::min(in.screenWidth(), in.screenHeight()));
  const Vec2 d = (b - a) / shorter * s.control().mfDragSpan;
  return glm::dot(d, d);
}

class FlickControl : public ::testing::Test {
 protected:
  Stage s;
  void SetUp() override { s.startGame(1); }

  // Press at `from`, drag to `to` and hold (no release).
  void dragTo(Vec2 from, Vec2 to, int moves = 3) {
    s.world.input().pushPointerDown(from);
    s.frame();
    for (int i = 1; i <= moves; ++i) {
      s.world.input().pushPointerMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(moves)));
      s.frame();
    }
  }
  void release(Vec2 at) {
    s.world.input().pushPointerUp(at);
    s.frame();
  }
  engine::Vec3 base() const {
    const BBSideControlHandler& c = *BBSideControlHandler::sinstance;
    return FlickMath::BaseVelocity(c.mV3FlickFwdDir, c.mv3Normal);
  }
};

TEST_F(FlickControl, TheShooterIsPlacedRightAndShootsAlongHisForward) {
  EXPECT_TRUE(s.control().PlayerPlacedRight());
  EXPECT_TRUE(s.control().isActiveAndEnabled());
  EXPECT_NEAR(s.control().mV3FlickFwdDir.x, 1.0f, 1e-5f);
  // The first ball is in hand: named, parked out of sight, its velocity the base one.
  ASSERT_TRUE(s.gm()._GoCreatedBall);
  EXPECT_EQ(s.gm()._GoCreatedBall->name(), "BasketBall");
  EXPECT_EQ(s.gm()._GoCreatedBall->transform().position(), engine::Vec3(100, 100, 100));
  EXPECT_NEAR(glm::length(s.control()._V3CurrentVelocity - base()), 0, 1e-5f);
}

struct DragCase {
  const char* name;
  Vec2 delta;
  float angle;
  engine::Vec3 direction;  // where the speed term is added
};

TEST_F(FlickControl, DragDirectionSetsTheAngleAndTheSpeedTermIsAddedAlongIt) {
  const DragCase cases[] = {
      {"towards_goal", {150, 0}, 0, {1, 0, 0}},
      {"straight_up", {0, 150}, -90, {0, 1, 0}},
      {"up_and_towards", {120, 120}, -45, glm::normalize(engine::Vec3(1, 1, 0))},
      {"straight_down", {0, -150}, 90, {0, -1, 0}},
  };
  for (const DragCase& c : cases) {
    const Vec2 from{360, 640};
    dragTo(from, from + c.delta);
    const float expectedSpeed = FlickMath::SpeedTerm(SquaredDrag(s, from, from + c.delta),
                                                     s.control().mfMinVelocityMag, s.control().mfMaxVelocityMag);
    EXPECT_NEAR(s.control().mfProjectileAngle, c.angle, 1e-3f) << c.name;
    EXPECT_NEAR(s.control().mfCurrentVelocityMag, expectedSpeed, 1e-4f) << c.name;
    const engine::Vec3 v = s.control()._V3CurrentVelocity;
    EXPECT_NEAR(glm::length(v - (base() + c.direction * expectedSpeed)), 0, 1e-4f) << c.name;
    // Straight back to where it started: a short hold gives the minimum along the flat forward.
    s.world.input().pushPointerMove(from);
    s.frame();
    EXPECT_NEAR(s.control().mfCurrentVelocityMag, s.control().mfMinVelocityMag, 1e-5f) << c.name;
    EXPECT_NEAR(s.control().mfProjectileAngle, 0, 1e-5f) << c.name;
    // Cancel this aim at the edge so the next case starts afresh.
    s.world.input().pushPointerMove({10, 640});
    s.frame();
    release({10, 640});
    s.run(0.1);
  }
}

TEST_F(FlickControl, SpeedTermGrowsWithTheSquareOfTheDragUntilTheMaximum) {
  const Vec2 from{200, 640};
  float excess[3];
  const float lengths[3] = {40, 80, 160};
  for (int i = 0; i < 3; ++i) {
    dragTo(from, from + Vec2(lengths[i], 0));
    excess[i] = s.control().mfCurrentVelocityMag - s.control().mfMinVelocityMag;
    s.world.input().pushPointerMove(from);
    s.frame();
  }
  EXPECT_GT(excess[0], 0);
  EXPECT_NEAR(excess[1] / excess[0], 4.0f, 0.05f);
  EXPECT_NEAR(excess[2] / excess[1], 4.0f, 0.05f);
  // A long drag clamps the whole term at the maximum.
  s.world.input().pushPointerMove(from + Vec2(420, 580));
  s.frame();
  EXPECT_FLOAT_EQ(s.control().mfCurrentVelocityMag, s.control().mfMaxVelocityMag);
}

TEST_F(FlickControl, ReleaseBeforeTapIdleTransitEndsStillThrowsAtTheEndOfTheThrowClip) {
  const Vec2 from{360, 640}, to{480, 760};
  s.world.input().pushPointerDown(from);
  s.frame();
  EXPECT_EQ(s.control().mePlayerState, ePlayerState::TapIdleTransit);
  s.world.input().pushPointerMove(to);
  s.frame();
  const engine::Vec3 aimed = s.control()._V3CurrentVelocity;
  release(to);
  EXPECT_EQ(s.control().mePlayerState, ePlayerState::Throw);
  EXPECT_TRUE(s.mode()._bIsReleased);
  engine::GameObject* ball = s.gm()._GoCreatedBall.get();
  ASSERT_TRUE(ball);
  // The ball stays parked while the throw clip plays (0.45 s), then leaves the hand point.
  s.run(0.4);
  EXPECT_EQ(ball->name(), "BasketBall");
  ASSERT_TRUE(s.runUntil([&] { return s.control().mePlayerState == ePlayerState::Release; }, 0.2));
  EXPECT_EQ(ball->name(), "FlickedObject");
  EXPECT_EQ(s.control()._GoThrowedBall.get(), ball);
  auto* rb = ball->getComponent<engine::RigidBody>();
  EXPECT_FALSE(rb->isKinematic());
  EXPECT_TRUE(rb->useGravity());
  EXPECT_EQ(rb->velocity(), aimed);
  EXPECT_NEAR(glm::length(ball->transform().position() - s.control().HandPoint()), 0, 1e-5f);
  EXPECT_FALSE(s.parts.handBall->activeSelf());
  EXPECT_TRUE(ball->getComponent<engine::TrailRenderer>());
  EXPECT_TRUE(s.mode()._bIsPerfectGoal);
  // The aim is reset for the next ball.
  EXPECT_FLOAT_EQ(s.control().mfProjectileAngle, -90);
  EXPECT_FLOAT_EQ(s.control().mfCurrentVelocityMag, s.control().mfMinVelocityMag);
  // Physics flies it from the next step on.
  s.frame();
  EXPECT_GT(ball->transform().position().x, s.control().HandPoint().x);
}

TEST_F(FlickControl, ShooterStatesRunTapTransitThrowIdleAndTheFifthTapReplays) {
  // Handed over: Tap, then the transit, then the creeping aim pose.
  EXPECT_EQ(s.control().mePlayerState, ePlayerState::Tap);
  ASSERT_TRUE(s.runUntil([&] { return s.control().mePlayerState == ePlayerState::TapIdleTransit; }, 1.0));
  EXPECT_EQ(s.control().miIdleAnimCount, 1);
  ASSERT_TRUE(s.runUntil([&] { return s.control().mePlayerState == ePlayerState::ThrowIdle; }, 1.0));
  s.frame();
  EXPECT_FLOAT_EQ(s.parts.playerAnimation->speed("ThrowIdle"), 0.05f);
  // Each edge cancel sends him back to Tap; count the Tap clips that finish.
  for (int cancel = 0; cancel < 3; ++cancel) {
    dragTo({360, 640}, {20, 640}, 2);
    release({20, 640});
    ASSERT_TRUE(s.runUntil([&] { return s.control().mePlayerState == ePlayerState::TapIdleTransit; }, 1.5))
        << cancel;
  }
  EXPECT_EQ(s.control().miIdleAnimCount, 4);
  dragTo({360, 640}, {20, 640}, 2);
  release({20, 640});
  ASSERT_TRUE(s.runUntil([&] { return s.control().miIdleAnimCount == 5; }, 1.5));
  // The fifth finished Tap plays Tap again instead of moving on; the sixth moves on.
  EXPECT_EQ(s.control().mePlayerState, ePlayerState::Tap);
  EXPECT_TRUE(s.parts.playerAnimation->isPlaying("Tap"));
  ASSERT_TRUE(s.runUntil([&] { return s.control().mePlayerState != ePlayerState::Tap; }, 1.0));
  EXPECT_EQ(s.control().miIdleAnimCount, 6);
  EXPECT_EQ(s.control().mePlayerState, ePlayerState::TapIdleTransit);
}

struct EdgeCase {
  const char* name;
  Vec2 at;
  std::vector<eCancelEdge> lit;
};

TEST_F(FlickControl, DragIntoAScreenEdgeCancelsTheAimAndLightsThatEdge) {
  const EdgeCase cases[] = {
      {"bottom", {360, 30}, {eCancelEdge::Down}},
      {"top", {360, 1245}, {eCancelEdge::Top}},
      {"left", {40, 640}, {eCancelEdge::Right}},
      {"right", {690, 640}, {eCancelEdge::Left}},
      {"bottom_left_corner", {20, 20}, {eCancelEdge::Down, eCancelEdge::Right}},
  };
  for (const EdgeCase& c : cases) {
    s.screen.edges.clear();
    const size_t markers = s.screen.markers.size();
    dragTo({360, 640}, c.at, 3);
    // The cancel marker is shown at once; the next frame the shooter is back in Tap.
    EXPECT_TRUE(s.mode()._BInputCancelation) << c.name;
    EXPECT_FALSE(s.control()._IsbuttonDown) << c.name;
    EXPECT_GE(s.screen.markers.size(), markers + 1) << c.name;
    s.frame();
    EXPECT_EQ(s.control().mePlayerState, ePlayerState::Tap) << c.name;
    EXPECT_EQ(s.screen.edges, c.lit) << c.name;
    EXPECT_NEAR(glm::length(s.control()._V3CurrentVelocity - base()), 0, 1e-5f) << c.name;
    // Releasing now throws nothing: the ball stays in hand.
    release(c.at);
    EXPECT_EQ(s.gm()._GoCreatedBall->name(), "BasketBall") << c.name;
    s.run(0.6);
    EXPECT_FALSE(s.mode()._BInputCancelation) << c.name;
    EXPECT_GE(s.screen.markersHidden, 1) << c.name;
  }
  // A corner cancels twice in its frame (two undo timers); both undo harmlessly.
  EXPECT_EQ(s.screen.markers.size(), 6u);
}

TEST_F(FlickControl, APressOnThePauseButtonIsSwallowed) {
  s.control()._IsInputOnPauseButton = true;
  s.world.input().pushPointerDown({660, 1200});
  s.frame();
  EXPECT_FALSE(s.control()._IsbuttonDown);
  EXPECT_FALSE(s.control()._IsInputOnPauseButton);
  s.world.input().pushPointerUp({660, 1200});
  s.frame();
  EXPECT_NE(s.control().mePlayerState, ePlayerState::Throw);
  // The next press is a flick again.
  s.world.input().pushPointerDown({360, 640});
  s.frame();
  EXPECT_TRUE(s.control()._IsbuttonDown);
}

TEST_F(FlickControl, NoInputIsTakenOutsidePlayOrWhileTheModeIsPaused) {
  s.gm()._eGameState = eGameState::None;
  s.world.input().pushPointerDown({360, 640});
  s.frame();
  EXPECT_FALSE(s.control()._IsbuttonDown);
  s.world.input().pushPointerUp({360, 640});
  s.frame();
  s.gm()._eGameState = eGameState::GamePlay;
  s.mode().IsInPause = true;
  s.world.input().pushPointerDown({360, 640});
  s.frame();
  EXPECT_FALSE(s.control()._IsbuttonDown);
}

TEST_F(FlickControl, DotsFollowTheAimAndTheGhostRowKeepsAMissedPath) {
  const engine::Vec3 g = engine::Physics::gravity();
  // Before any drag the dots show the base path from the hand point.
  for (int i : {0, 3, 9}) {
    const engine::Vec3 expected =
        FlickMath::DotPosition(s.control().mv3StartPos, s.control()._V3CurrentVelocity, g, i);
    EXPECT_NEAR(glm::length(s.parts.dots[static_cast<size_t>(i)]->transform().position() - expected), 0, 1e-4f);
  }
  EXPECT_EQ(s.parts.ghostDots[4]->transform().position(), engine::Vec3(-1000, -1000, -1000));
  // A weak flick that lands short: a miss.
  const Vec2 from{300, 640};
  dragTo(from, from + Vec2(0, -60), 2);
  std::vector<engine::Vec3> aimed;
  for (engine::GameObject* d : s.parts.dots) aimed.push_back(d->transform().position());
  release(from + Vec2(0, -60));
  // At the release the ghost row takes the path being thrown.
  for (size_t i = 0; i < aimed.size(); ++i) EXPECT_EQ(s.parts.ghostDots[i]->transform().position(), aimed[i]);
  ASSERT_TRUE(s.runUntil([&] { return !s.mode()._bIsReleased; }, 5.0));
  ASSERT_EQ(ShotLog::Instance().Records().size(), 1u);
  EXPECT_EQ(ShotLog::Instance().Records()[0].outcome, "miss");
  // The next ball's aim shows the missed path beside the new one.
  for (size_t i = 0; i < aimed.size(); ++i) EXPECT_EQ(s.parts.ghostDots[i]->transform().position(), aimed[i]);
  EXPECT_NE(s.parts.dots[5]->transform().position(), aimed[5]);
  // A goal (the handler's goal path) clears the ghost row and parks the dots.
  s.control().ResetDots();
  for (size_t i = 0; i < aimed.size(); ++i) {
    EXPECT_EQ(s.parts.ghostDots[i]->transform().position(), engine::Vec3(-1000, -1000, -1000));
    EXPECT_EQ(s.parts.dots[i]->transform().position(), engine::Vec3(-100, -100, -100));
  }
}

TEST_F(FlickControl, ShowSpheresInPathHidesTheFarthestDotsOfBothRows) {
  for (int n : {2, 1, 0}) {
    s.control().ShowSpheresInPath(n);
    const size_t count = s.parts.dots.size();
    for (size_t i = 0; i < count; ++i) {
      const bool hidden = i >= count - static_cast<size_t>(n);
      EXPECT_EQ(s.parts.dots[i]->activeSelf(), !hidden) << n << " " << i;
      EXPECT_EQ(s.parts.ghostDots[i]->activeSelf(), !hidden) << n << " " << i;
    }
  }
}

TEST_F(FlickControl, GameOverClearsTheAimAndStopsTheControl) {
  dragTo({300, 640}, {420, 760});
  s.gm()._eGameState = eGameState::GameOver;
  s.frame();
  EXPECT_FALSE(s.control().enabled());
  EXPECT_EQ(s.control()._V3CurrentVelocity, engine::Vec3(0));
  EXPECT_EQ(s.parts.dots[3]->transform().position(), engine::Vec3(-100, -100, -100));
}

}  // namespace
