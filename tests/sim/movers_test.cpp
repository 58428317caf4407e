// Baskets and hands moving on the real scene's clock: along their axes by the curve of game
// time, swinging or circling, held by a start delay; firing hands shoot on their interval; a
// thrown ball that hits a hand bursts the block effect and plays the block sound.
#include "scene_fixture.h"

#include "gameplay/levels/basket_handler.h"
#include "gameplay/levels/level_prefabs.h"
#include "gameplay/levels/obstacle_handler.h"

#include "engine/scene3d/particle_system.h"

#include <cmath>

using namespace simtest;

namespace {

constexpr float kDt = 0.02f;

// c(t) = t for the first hundred seconds: positions are easy to predict.
CurvePtr Ramp() { return std::make_shared<engine::Curve>(engine::Curve::linear(0, 0, 100, 100)); }

// A dynamic record on the ramp curve, so its curve value at time t is t times speed. The tests
// change the type or the delay afterwards where they need a basket that stands still or waits.
BasketInfo Moving(geObjectMovementType type, float difference, float speed) {
  BasketInfo b;
  b._eObjectType = geObjectType::Dynamic;
  b._eObjectMovementType = type;
  b._fDefaultPos = Vec3(0, 0, 1.2f);
  b._fDefaultRot = Vec3(0, 0, 0);
  b._fDifference = difference;
  b._fSpeed = speed;
  b._Curve = Ramp();
  return b;
}

struct BasketCase {
  const char* name;
  geObjectMovementType type;
  float difference, speed;
  Vec3 axis;       // unit move per curve unit (position types)
  float yawSign;   // rotation types: +1 left, -1 right, 0 none
};

}  // namespace

class BasketMotion : public ::testing::TestWithParam<BasketCase> {};

// The expected pose is worked out from the world's clock alone. An offset that built up frame by
// frame, or a curve started when the record was set, would drift away from it.
TEST_P(BasketMotion, FollowsTheCurveOfGameTime) {
  const BasketCase& c = GetParam();
  SceneFixture f;
  const SideControlParts& parts = f.load();
  auto* basket = parts.basketPole->getComponent<BasketHandler>();
  // Lets the clock move off zero before the record is set, so game time and time since the record
  // differ and the test can tell them apart.
  f.run(0.5);
  basket->SetBasketInfo(Moving(c.type, c.difference, c.speed));
  const Vec3 ringOffset = parts.ring->transform().position() - parts.basketPole->transform().position();
  // The runs add up: the pose is checked 1, 26 and 86 frames after the record was set.
  for (int frames : {1, 25, 60}) {
    f.run(frames * kDt);
    // The position is set in the frame's update from the time at the frame's start.
    const float t = static_cast<float>(f.world.time().time);
    const float cValue = t * c.speed;
    const Vec3 pole = parts.basketPole->transform().position();
    if (c.yawSign == 0) {
      // For the horizontal row at t = 2 the curve gives 2 * 0.2 = 0.4, and a difference of 0.5
      // makes that 0.2 along x, so the pole stands at (0.2, 0, 1.2).
      const Vec3 expected = Vec3(0, 0, 1.2f) + c.axis * c.difference * cValue;
      EXPECT_LT(glm::length(pole - expected), 1e-4f) << c.name << " at t=" << t;
      EXPECT_LT(glm::length(parts.ring->transform().position() - (pole + ringOffset)), 1e-4f) << "the ring rides along";
    } else {
      // A swing turns 30 degrees per curve unit and takes no account of the difference, which is 0
      // in those rows. At t = 2 and speed 0.5 the curve gives 1, so a left swing stands at +30
      // degrees and a right one at -30.
      const float yaw = c.yawSign * 30.0f * cValue;
      const Quat expected = engine::quatFromEuler({0, yaw, 0});
      EXPECT_LT(engine::angleBetween(parts.basketPole->transform().rotation(), expected), 0.05f) << c.name << " at t=" << t;
      EXPECT_LT(glm::length(pole - Vec3(0, 0, 1.2f)), 1e-4f) << "a swing turns about the pole's foot";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Types, BasketMotion,
    ::testing::Values(BasketCase{"horizontal_along_world_x", geObjectMovementType::Horizontal, 0.5f, 0.2f, {1, 0, 0}, 0},
                      BasketCase{"vertical_along_world_y", geObjectMovementType::Vertical, 0.2f, 0.3f, {0, 1, 0}, 0},
                      BasketCase{"forward_along_world_z", geObjectMovementType::Forward, 0.4f, 0.25f, {0, 0, 1}, 0},
                      BasketCase{"left_swing", geObjectMovementType::LeftRotation, 0, 0.5f, {0, 0, 0}, 1},
                      BasketCase{"right_swing", geObjectMovementType::RightRotaiton, 0, 0.5f, {0, 0, 0}, -1}),
    [](const ::testing::TestParamInfo<BasketCase>& p) { return std::string(p.param.name); });

TEST(BasketMotion, StaticFiringOrStillBasketsStayPut) {
  SceneFixture f;
  const SideControlParts& parts = f.load();
  auto* basket = parts.basketPole->getComponent<BasketHandler>();
  const Vec3 rest = parts.basketPole->transform().position();
  BasketInfo still = Moving(geObjectMovementType::Horizontal, 0, 1);  // dynamic, no difference
  still._fDefaultPos = Vec3(0.3f, 0, 1.2f);
  BasketInfo statik = Moving(geObjectMovementType::Horizontal, 2, 1);
  statik._eObjectType = geObjectType::Static;
  BasketInfo firing = Moving(geObjectMovementType::Firing, 2, 1);
  // The static and firing records come first because they must leave the pole exactly at rest, in
  // spite of a difference of 2. The still one goes last, since a dynamic record moves the pole to
  // its own place even with no difference.
  basket->SetBasketInfo(statik);
  f.run(1.0);
  EXPECT_EQ(parts.basketPole->transform().position(), rest);
  basket->SetBasketInfo(firing);
  f.run(1.0);
  EXPECT_EQ(parts.basketPole->transform().position(), rest);
  basket->SetBasketInfo(still);
  f.run(1.0);
  EXPECT_LT(glm::length(parts.basketPole->transform().position() - Vec3(0.3f, 0, 1.2f)), 1e-5f);
}

TEST(BasketMotion, AStartDelayHoldsTheBasketForDelayOverAFrameStepFrames) {
  SceneFixture f;
  const SideControlParts& parts = f.load();
  auto* basket = parts.basketPole->getComponent<BasketHandler>();
  f.run(1.0);
  BasketInfo b = Moving(geObjectMovementType::Horizontal, 1, 1);
  // The hold is counted in frames, not in seconds: the test expects ten steps of kDt, which is 0.2
  // s on the clock, where half a second would take 25 steps.
  b._fDelay = 0.5f;  // ten frames
  basket->SetBasketInfo(b);
  const Vec3 rest = parts.basketPole->transform().position();
  int held = 0;
  // The cap ends the loop if the basket never moves; held is then 30 and the check below fails
  // instead of the test hanging.
  while (held < 30) {
    f.world.step(kDt);
    // Leaves before counting, so held is the number of frames in which the basket stayed still.
    if (parts.basketPole->transform().position() != rest) break;
    ++held;
  }
  EXPECT_EQ(held, 10);
  // Once moving it is where the clock says, not where a restarted curve would be.
  const float t = static_cast<float>(f.world.time().time);
  EXPECT_NEAR(parts.basketPole->transform().position().x, t, 1e-4f);
}

TEST(BasketMotion, RecordsWithTheSameCurveAreInTheSamePhaseWhenShown) {
  SceneFixture f;
  const SideControlParts& parts = f.load();
  auto* basket = parts.basketPole->getComponent<BasketHandler>();
  BasketInfo b = Moving(geObjectMovementType::Horizontal, 0.5f, 1);
  // The curve goes from -1 to 1 in one second and back in the next, so at speed 1 it repeats every
  // 2 s.
  b._Curve = std::make_shared<engine::Curve>(
      std::vector<engine::Keyframe>{{0, -1, 0, 0}, {1, 1, 0, 0}}, engine::WrapMode::PingPong, engine::WrapMode::PingPong);
  basket->SetBasketInfo(b);
  f.run(1.3);
  const float first = parts.basketPole->transform().position().x;
  basket->SetBasketInfo(Moving(geObjectMovementType::Vertical, 0, 1));  // another level in between
  f.run(0.7);
  basket->SetBasketInfo(b);  // the same record again, 2 s (one period) after the first showing
  // The second reading comes 0.7 + 1.3 = 2.0 s after the first, one whole period, so the place
  // must match. A curve restarted by SetBasketInfo would also match here; the start delay test is
  // the one that rules that out.
  f.run(1.3);
  EXPECT_NEAR(parts.basketPole->transform().position().x, first, 1e-4f);
}

namespace {

// Registers the template, makes one hand from it and hands over the record before a frame runs.
// The hand belongs to the world, so a caller that wants it gone has to destroy it.
engine::GameObject* Hand(SceneFixture& f, const ObstacleInfo& info) {
  registerObstaclePrefab(f.world, ObstacleLook{});
  engine::GameObject* hand = f.world.instantiate(kObstaclePrefab);
  hand->getComponent<ObstacleHandler>()->SetObstacleInfo(info);
  return hand;
}

// The firing fields keep their defaults, and for the circling types the caller still has to fill
// in _fDefaultRot.
ObstacleInfo MovingHand(geObjectMovementType type, const Vec3& at, float difference, float speed) {
  ObstacleInfo o;
  o._eObjectType = geObjectType::Dynamic;
  o._eObjectMovementType = type;
  o._fDefaultPos = at;
  o._fDifference = difference;
  o._fSpeed = speed;
  o._Curve = Ramp();
  return o;
}

}  // namespace

TEST(HandMotion, MovesAlongItsOwnAxesAsItFacesTheShot) {
  SceneFixture f;
  const SideControlParts& parts = f.load();
  // The hands face the way the shot goes: here the controller turned a quarter round.
  parts.controller->transform().setLocalEulerAngles({0, 90, 0});
  const Vec3 at(0, 3, -2);
  struct Case {
    geObjectMovementType type;
    Vec3 axis;  // the hand's own axis in the world once turned
  } cases[] = {{geObjectMovementType::Horizontal, {0, 0, -1}},
               {geObjectMovementType::Vertical, {0, 1, 0}},
               {geObjectMovementType::Forward, {1, 0, 0}}};
  for (const Case& c : cases) {
    engine::GameObject* hand = Hand(f, MovingHand(c.type, at, 0.5f, 0.2f));
    // The hand gets its facing while frames run, so a short run comes before the facing is
    // checked.
    f.run(0.04);
    EXPECT_LT(glm::length(hand->transform().forward() - Vec3(1, 0, 0)), 1e-4f);
    f.run(0.5);
    // The fixture is shared, so the clock keeps running from case to case, and a later hand starts
    // further along its axis. At t = 1 the offset is 0.5 * 1 * 0.2 = 0.1.
    const float t = static_cast<float>(f.world.time().time);
    EXPECT_LT(glm::length(hand->transform().position() - (at + c.axis * 0.5f * t * 0.2f)), 1e-4f)
        << static_cast<int>(c.type);
    // Removes the hand so that the next case doesn't put a second one at the same point.
    f.world.destroy(hand);
  }
}

TEST(HandMotion, CirclesItsPointAboutTheWorldXAxis) {
  for (auto [type, sign] : {std::pair{geObjectMovementType::LeftRotation, 1.0f},
                            std::pair{geObjectMovementType::RightRotaiton, -1.0f}}) {
    SceneFixture f;
    f.load();
    const Vec3 pivot(0.5f, 3.5f, -2.5f), start(0.5f, 3.0f, -2.5f);
    ObstacleInfo o = MovingHand(type, start, 0, 0);
    // For the circling types _fDefaultRot holds the point to circle, not angles. It lies 0.5 above
    // the start, and that is the radius checked at the end.
    o._fDefaultRot = pivot;
    engine::GameObject* hand = Hand(f, o);
    f.world.step(kDt);  // first frame: moved to its place
    // The circle is measured from where the hand stands after its first frame, because that frame
    // may already include a small turn. The tolerance covers it: 30 * 0.02 = 0.6 degrees at radius
    // 0.5 is about 0.005.
    const Vec3 placed = hand->transform().position();
    ASSERT_LT(glm::length(placed - start), 0.02f);
    const int frames = 150;
    for (int i = 0; i < frames; ++i) f.world.step(kDt);
    // 30 degrees a second for 150 frames of 0.02 s is 90 degrees, with the sign giving the
    // direction.
    const float angle = sign * 30.0f * kDt * frames;  // 90 degrees
    const Vec3 expected = pivot + engine::angleAxis(angle, Vec3(1, 0, 0)) * (placed - pivot);
    EXPECT_LT(glm::length(hand->transform().position() - expected), 0.01f) << static_cast<int>(type);
    // The radius has a tighter limit than the place, so a path that spirals in or out shows up
    // even when the angle is about right.
    EXPECT_NEAR(glm::length(hand->transform().position() - pivot), 0.5f, 1e-3f);
  }
}

TEST(HandMotion, AStaticHandStandsAtItsLevelPlace) {
  SceneFixture f;
  f.load();
  ObstacleInfo o = MovingHand(geObjectMovementType::Horizontal, Vec3(1, 2.5f, -3), 2, 1);
  // The record still has a curve, a difference of 2 and a speed of 1, so the type alone must hold
  // the hand in place.
  o._eObjectType = geObjectType::Static;
  engine::GameObject* hand = Hand(f, o);
  f.run(2.0);
  EXPECT_LT(glm::length(hand->transform().position() - Vec3(1, 2.5f, -3)), 1e-5f);
}

namespace {
struct FireCase {
  int count;
  float interval;
  int expectedShots;
};
}  // namespace

class FiringHand : public ::testing::TestWithParam<FireCase> {};

TEST_P(FiringHand, FiresCountPlusOneBallsOnItsInterval) {
  const FireCase& c = GetParam();
  SceneFixture f;
  f.load();
  // An ObjectRef tests false once its object is destroyed, so the lifetime check can ask about
  // balls that are already gone; a plain pointer would dangle.
  std::vector<std::pair<double, engine::ObjectRef>> fired;
  // Stands in for the game's ball maker and notes the time of each shot. The ball is made far
  // below the court, so its starting place can't be mistaken for the hand's.
  GameCalls::hooks().instantiateFiringBall = [&] {
    engine::GameObject* b = f.ball(Vec3(0, -40, 0), Vec3(0), "FiringBall");
    fired.push_back({f.world.time().time, b});
    return b;
  };
  ObstacleInfo o;
  o._eObjectType = geObjectType::Dynamic;
  o._eObjectMovementType = geObjectMovementType::Firing;
  o._BoIsFiringObstacle = true;
  o._IFiringBallsCount = c.count;
  o._FlVelocityToFireObject = -6;
  o._FlTimeDelayToFire = c.interval;
  o._fDefaultPos = Vec3(0, 3, -1.5f);
  engine::GameObject* hand = Hand(f, o);
  auto* handler = hand->getComponent<ObstacleHandler>();
  const double created = f.world.time().time;
  // Long enough to show that firing stops: the slowest row fires last at about 1.5 + 2 * 2.5 = 6.5
  // s.
  f.run(12.0);
  // Stops the test on a wrong count, because the lines below read fired[0].
  ASSERT_EQ(static_cast<int>(fired.size()), c.expectedShots);
  EXPECT_FALSE(handler->enabled()) << "done firing for good";
  // The first shot waits for the template's own delay, the next ones for the level's.
  EXPECT_NEAR(fired[0].first - created, 1.5, 0.05);
  for (size_t i = 1; i < fired.size(); ++i) EXPECT_NEAR(fired[i].first - fired[i - 1].first, c.interval, 0.05) << i;
  // Fired balls are left to the scene for a while, then removed.
  const double lifetime = handler->mfFiredBallLifetime;
  for (const auto& [at, ball] : fired) {
    // Balls within 0.1 s of their lifetime are skipped, since removal happens on a frame and may
    // fall on either side of the exact moment.
    const double age = f.world.time().time - at;
    if (age > lifetime + 0.1) {
      EXPECT_FALSE(ball) << "a ball fired at " << at << " outlived its lifetime";
    } else if (age < lifetime - 0.1) {
      EXPECT_TRUE(ball) << "a ball fired at " << at << " went too soon";
    }
  }
}

// The count is the number of shots after the first, so a count of 0 still fires once.
INSTANTIATE_TEST_SUITE_P(Counts, FiringHand,
                         ::testing::Values(FireCase{0, 2.0f, 1}, FireCase{2, 2.5f, 3}, FireCase{3, 1.0f, 4}));

TEST(FiringHand, ShootsAlongItsFacingFromWhereItStands) {
  SceneFixture f;
  f.load();
  engine::GameObject* shot = nullptr;
  Vec3 velocityAtFire(0);
  GameCalls::hooks().instantiateFiringBall = [&] {
    shot = f.ball(Vec3(0, -40, 0), Vec3(0), "FiringBall");
    return shot;
  };
  ObstacleInfo o;
  o._eObjectType = geObjectType::Dynamic;
  o._eObjectMovementType = geObjectMovementType::Firing;
  o._BoIsFiringObstacle = true;
  // The speed is taken along the hand's forward, which is +z here, so a negative value sends the
  // ball to -z, towards the shooter.
  o._FlVelocityToFireObject = -6;
  o._FlTimeDelayToFire = 2;
  o._fDefaultPos = Vec3(0, 3, -1.5f);
  Hand(f, o);
  // The first shot comes after about 1.5 s, so 3 s is ample. Stopping as soon as the ball exists
  // lets the place and velocity be read before gravity and flight change them.
  ASSERT_TRUE(f.runUntil([&] { return shot != nullptr; }, 3.0));
  velocityAtFire = shot->getComponent<engine::RigidBody>()->velocity();
  EXPECT_LT(glm::length(shot->transform().position() - Vec3(0, 3, -1.5f)), 1e-4f);
  EXPECT_LT(glm::length(velocityAtFire - Vec3(0, 0, -6)), 1e-4f);
  // A real ball: it flies towards the shooter and lands on the court.
  f.run(2.0);
  EXPECT_LT(shot->transform().position().z, -3.0f);
  EXPECT_GE(rec(shot).count("enter", "Basketcourt"), 1);
}

TEST(HandBlock, AThrownBallThatHitsAHandBurstsTheEffectAndPlaysTheSound) {
  SceneFixture f;
  f.load();
  ObstacleInfo o;
  o._fDefaultPos = Vec3(0, 3, -2);
  engine::GameObject* hand = Hand(f, o);
  // Lets the hand reach its place before its child is looked up and the balls are thrown.
  f.run(0.1);
  engine::GameObject* burst = hand->findChild("BlockParticle");
  ASSERT_NE(burst, nullptr);
  EXPECT_FALSE(burst->activeSelf());
  engine::GameObject* other = f.ball(Vec3(0, 3.55f, -4), Vec3(0, 0, 6), "FiringBall");  // not the shot
  f.run(1.0);
  // The contact must really happen: only then does the missing block below mean that this ball was
  // ignored and not that it flew past.
  EXPECT_EQ(rec(other).count("enter", "Obstacle"), 1);
  EXPECT_EQ(f.calls.handBlocks, 0);
  EXPECT_FALSE(burst->activeSelf());
  // The same start and velocity as before but under the fixture's default name, so what the ball
  // is makes the difference, not how it flies.
  engine::GameObject* ball = f.ball(Vec3(0, 3.55f, -4), Vec3(0, 0, 6));
  ASSERT_TRUE(f.runUntil([&] { return rec(ball).count("enter", "Obstacle") > 0; }, 1.0));
  EXPECT_EQ(f.calls.handBlocks, 1);
  EXPECT_TRUE(burst->activeSelf());
  auto* ps = burst->getComponent<engine::ParticleSystem>();
  // The effect is switched on at the contact, but its particles appear as the world steps, so one
  // more frame runs before they are counted.
  f.world.step(kDt);
  EXPECT_GT(ps->aliveCount(), 0) << "the burst plays";
  // The ball was thrown at 6 along z, so a value under 0.5 means that the hand stopped it or sent
  // it back; the next check makes sure it is still on the thrower's side.
  EXPECT_LT(ball->getComponent<engine::RigidBody>()->velocity().z, 0.5f) << "the hand stopped the ball";
  EXPECT_LT(ball->transform().position().z, -2.0f);
}
