// The aiming bot on a court with real physics: its prediction of the launch and the flight
// against what the physics does, and "goal", "perfect" and "miss" coming out as asked from
// near and far, from either side, and at a basket that moves.
#include "shot_stage.h"

#include "engine/platform/script.h"
#include "gameplay/shot/flick_bot.h"
#include "gameplay/shot/plan_workers.h"
#include "gameplay/shot/shot_scripting.h"

#include <cmath>

namespace {

using namespace shottest;
using engine::platform::TaskStatus;

// The event's first key picks the verb and the whole event goes to its factory, so {{"flick",
// "goal"}} builds a flick task that is told "goal". Registration happens here on each call, so a
// test needs no setup of its own. The checks are EXPECTs because gtest's fatal ASSERTs only
// compile in functions that return void.
std::unique_ptr<engine::platform::ScriptTask> Verb(const engine::platform::json& event) {
  registerShotScripting();
  std::string error;
  const auto* factory = engine::platform::ScriptRegistry::instance().verb(event.begin().key());
  EXPECT_TRUE(factory);
  auto task = (*factory)(event, error);
  EXPECT_TRUE(task) << error;
  return task;
}

// Polls the task before each frame, as scripted play does, until it ends.
TaskStatus RunTask(Stage& s, engine::platform::ScriptTask& task, double seconds) {
  const int frames = static_cast<int>(seconds / s.dt);
  for (int i = 0; i < frames; ++i) {
    const TaskStatus st = task.poll(s.world);
    // The poll that ends the task is not followed by a frame, so input pushed by that last poll is
    // first seen by whatever frame the caller runs next.
    if (st != TaskStatus::Running) return st;
    s.frame();
  }
  // Running here means that the time given was used up; the task itself has not ended and can be
  // handed to another RunTask to go on.
  return TaskStatus::Running;
}

// The outcome of the next shot, once it is decided.
std::string NextOutcome(Stage& s, size_t shotsBefore) {
  // The count taken before the shot is also the index of the record that the shot will add. If
  // nothing is decided within 6 s the result is "none", which no test accepts.
  s.runUntil([&] { return ShotLog::Instance().Records().size() > shotsBefore; }, 6.0);
  return ShotLog::Instance().Records().size() > shotsBefore ? ShotLog::Instance().Records()[shotsBefore].outcome
                                                             : std::string("none");
}

// Moves the basket along x with a given curve of game time, every frame (as its mover does).
class CurveMover : public engine::Component {
 public:
  std::function<Vec3(double)> position;
  void update() override { transform().setPosition(position(world().time().time)); }
};

TEST(FlickBot, ThePlanPredictsTheLaunchAndTheFlightThePhysicsDelivers) {
  Stage s(StageLayout::At(6));
  s.startGame(1);
  FlickPlan plan;
  std::string why;
  // The plan is made for frames of s.dt, so its launch time only holds if the drag below is played
  // at that same frame length.
  ASSERT_TRUE(FlickBot::Plan(s.world, eFlickAim::Perfect, s.dt, plan, why)) << why;
  ASSERT_TRUE(plan.found);
  // The basket stands still, and the press below goes out at once, so a plan that asked for a wait
  // would not match what is performed.
  EXPECT_EQ(plan.waitFrames, 0);
  EXPECT_GT(plan.predicted.clearance, 0.02f);
  // Perform it by hand, frame by frame.
  s.world.input().pushPointerDown(plan.start);
  s.frame();
  // One move per frame. The last one, with i equal to kDragFrames, lands exactly on plan.end, so
  // the aim is complete before the release.
  for (int i = 1; i <= FlickBot::kDragFrames; ++i) {
    s.world.input().pushPointerMove(plan.start + (plan.end - plan.start) * (static_cast<float>(i) / FlickBot::kDragFrames));
    s.frame();
  }
  s.world.input().pushPointerUp(plan.end);
  // The pointer is taken before the launch because the manager puts the next ball into
  // _GoCreatedBall later on, while this test must keep following the thrown one.
  engine::GameObject* ball = s.gm()._GoCreatedBall.get();
  double launchedAt = -1;
  // The rename to "FlickedObject" marks the launch. If it does not come within 60 frames,
  // launchedAt stays at -1 and the comparison below fails.
  for (int i = 0; i < 60 && launchedAt < 0; ++i) {
    s.frame();
    if (ball->name() == "FlickedObject") launchedAt = s.world.time().time;
  }
  // The tolerance is far below one frame, so the launch has to fall on the very frame that was
  // predicted.
  EXPECT_NEAR(launchedAt, plan.launchTime, 1e-6);
  auto* rb = ball->getComponent<engine::RigidBody>();
  // Read right after the launch frame, before gravity has had a step to change the velocity.
  EXPECT_NEAR(glm::length(rb->velocity() - plan.velocity), 0, 1e-4f);
  // Where it comes down through the rim's height: within a centimetre of the prediction.
  const float rimY = s.layout.rim.y;
  Vec3 last = ball->transform().position();
  Vec3 crossing(0);
  for (int i = 0; i < 400; ++i) {
    s.frame();
    const Vec3 p = ball->transform().position();
    // Only the way down counts: the ball also passes the rim's height while rising.
    if (rb->velocity().y < 0 && last.y >= rimY && p.y < rimY) {
      // The crossing lies between two frames, so it is interpolated along the straight line
      // joining them. With last.y 3.10, p.y 2.90 and a rim at 3.05, the share is 0.05 / 0.20, a
      // quarter of the way from last to p.
      crossing = last + (p - last) * ((last.y - rimY) / (last.y - p.y));
      break;
    }
    last = p;
  }
  EXPECT_LT(glm::length(Vec2(crossing.x, crossing.z) - Vec2(s.layout.rim.x, s.layout.rim.z)), 0.01f)
      << crossing.x << " " << crossing.z;
  EXPECT_EQ(NextOutcome(s, 0), "perfect");
}

struct BotCase {
  const char* name;
  float distance;
  bool mirrored;
};

TEST(FlickBot, GoalPerfectAndMissComeOutAsAskedFromNearAndFarAndEitherSide) {
  const BotCase cases[] = {{"near", 3.5f, false}, {"middle", 6, false}, {"far", 8, false}, {"mirrored", 6, true}};
  for (const BotCase& c : cases) {
    Stage s(StageLayout::At(c.distance, c.mirrored));
    s.startGame(1);
    s.data()._BallsRemaining(50);
    EXPECT_EQ(s.control().PlayerPlacedRight(), !c.mirrored) << c.name;
    struct Ask {
      const char* verb;
      // A shot asked to be a "goal" may also turn out "perfect", but "perfect" and "miss" must
      // come out exactly as asked.
      std::vector<std::string> accepted;
    } asks[] = {{"perfect", {"perfect"}}, {"miss", {"miss"}}, {"goal", {"goal", "perfect"}}, {"miss", {"miss"}},
                {"perfect", {"perfect"}}};
    for (const Ask& a : asks) {
      const size_t before = ShotLog::Instance().Records().size();
      auto task = Verb({{"flick", a.verb}});
      // The 25 s allowed here exceed the 20 s after which the flick gives up by itself, so a stuck
      // flick ends as TimedOut with a reason to print.
      ASSERT_EQ(RunTask(s, *task, 25.0), TaskStatus::Done) << c.name << " " << a.verb << " " << task->reason();
      const std::string outcome = NextOutcome(s, before);
      EXPECT_NE(std::find(a.accepted.begin(), a.accepted.end(), outcome), a.accepted.end())
          << c.name << ": asked " << a.verb << ", got " << outcome;
      // Let the game hand over the next ball (after a goal the next level comes 1 s later).
      auto idle = Verb({{"wait_idle", true}});
      ASSERT_EQ(RunTask(s, *idle, 10.0), TaskStatus::Done) << c.name;
    }
  }
}

TEST(FlickBot, ItTimesAThrowAtAMovingBasket) {
  Stage s(StageLayout::At(6));
  // The basket sways 1.2 m across the shot's line, with a period of 4 s.
  auto curve = [base = s.parts.basketPole->transform().position()](double t) {
    // The offset is measured from the pole's starting place, not added up frame by frame: +1.2 at
    // t = 1, back to 0 at t = 2 and -1.2 at t = 3.
    return base + Vec3(0, 0, 1.2f * static_cast<float>(std::sin(t * 2 * engine::kPi / 4.0)));
  };
  auto* mover = s.parts.basketPole->addComponent<CurveMover>();
  mover->position = curve;
  FakeBasketMotion motion;
  // The mover and the hook get the same curve, so the motion that is foretold is the motion that
  // the pole really makes.
  motion.object = s.parts.basketPole;
  motion.position = curve;
  BasketMotionHook::sCurrent.Connect(&motion);
  s.startGame(1);
  s.data()._BallsRemaining(50);
  int scored = 0;
  for (int shot = 0; shot < 4; ++shot) {
    const size_t before = ShotLog::Instance().Records().size();
    auto task = Verb({{"flick", "goal"}});
    ASSERT_EQ(RunTask(s, *task, 25.0), TaskStatus::Done) << task->reason();
    const std::string outcome = NextOutcome(s, before);
    if (outcome == "goal" || outcome == "perfect") ++scored;
    auto idle = Verb({{"wait_idle", true}});
    ASSERT_EQ(RunTask(s, *idle, 10.0), TaskStatus::Done);
  }
  EXPECT_EQ(scored, 4);
  // The hook is a static that was given the address of a local object, so it is disconnected
  // before that object goes out of scope.
  BasketMotionHook::sCurrent.Disconnect();
}

// Plans made with helper threads and without, bit for bit.
void ExpectSamePlan(const FlickPlan& a, const FlickPlan& b) {
  // Floats are compared with EXPECT_EQ on purpose: work merged in a different order could change
  // just the last bit or pick another of two equal candidates, and a tolerance would hide that.
  EXPECT_EQ(a.found, b.found);
  EXPECT_EQ(a.start, b.start);
  EXPECT_EQ(a.end, b.end);
  EXPECT_EQ(a.waitFrames, b.waitFrames);
  EXPECT_EQ(a.velocity, b.velocity);
  EXPECT_EQ(a.launchTime, b.launchTime);
  EXPECT_EQ(a.predicted.throughRing, b.predicted.throughRing);
  EXPECT_EQ(a.predicted.touched, b.predicted.touched);
  EXPECT_EQ(a.predicted.touchedName, b.predicted.touchedName);
  EXPECT_EQ(a.predicted.clearance, b.predicted.clearance);
  EXPECT_EQ(a.predicted.closestToRing, b.predicted.closestToRing);
  EXPECT_EQ(a.predicted.seconds, b.predicted.seconds);
}

TEST(FlickBot, HelperThreadsGiveTheSamePlanAsOneThread) {
  for (bool moving : {false, true}) {
    SCOPED_TRACE(moving ? "moving basket" : "still basket");
    Stage s(StageLayout::At(6));
    auto curve = [base = s.parts.basketPole->transform().position()](double t) {
      return base + Vec3(0, 0, 1.2f * static_cast<float>(std::sin(t * 2 * engine::kPi / 4.0)));
    };
    FakeBasketMotion motion;
    if (moving) {
      s.parts.basketPole->addComponent<CurveMover>()->position = curve;
      motion.object = s.parts.basketPole;
      motion.position = curve;
      BasketMotionHook::sCurrent.Connect(&motion);
    }
    s.startGame(1);
    PlanWorkers alone(0), shared(3);
    // No frame runs between the two plans of a pair, so both start from the same time, ball and
    // basket. A frame in between would shift the moving basket and make the plans differ for that
    // reason alone.
    for (eFlickAim aim : {eFlickAim::Goal, eFlickAim::Perfect, eFlickAim::Miss}) {
      FlickPlan one, many;
      std::string why;
      FlickBot::UseWorkers(&alone);
      ASSERT_TRUE(FlickBot::Plan(s.world, aim, s.dt, one, why)) << why;
      FlickBot::UseWorkers(&shared);
      ASSERT_TRUE(FlickBot::Plan(s.world, aim, s.dt, many, why)) << why;
      // The worker choice outlives this call, while both pools are locals of the loop body, so it
      // is reset before they are destroyed.
      FlickBot::UseWorkers(nullptr);
      ExpectSamePlan(one, many);
      // Plan returning true is separate from plan.found. For a miss the test asks only that both
      // plans agree on it.
      if (aim != eFlickAim::Miss) EXPECT_TRUE(one.found);
    }
    if (moving) BasketMotionHook::sCurrent.Disconnect();
  }
}

TEST(FlickBot, WaitsForTheGameToAcceptAPressAndGivesUpAfterTwentySeconds) {
  Stage s(StageLayout::At(6));
  s.startGame(1);
  s.gm()._eGameState = eGameState::None;  // an overlay holds play
  auto task = Verb({{"flick", "goal"}});
  EXPECT_EQ(RunTask(s, *task, 10.0), TaskStatus::Running);
  EXPECT_EQ(s.control().mePlayerState == ePlayerState::Throw, false);
  s.gm()._eGameState = eGameState::GamePlay;
  // The same task carries on from its wait: after 10 s held, it still has time left before its
  // limit and flicks once play resumes.
  EXPECT_EQ(RunTask(s, *task, 5.0), TaskStatus::Done);
  // The control sees the release only when a frame runs after the task's last poll. A tenth of a
  // second is enough for that and too short for the throw to finish.
  s.run(0.1);
  EXPECT_EQ(s.control().mePlayerState, ePlayerState::Throw);

  Stage held(StageLayout::At(6));
  held.startGame(1);
  held.gm()._eGameState = eGameState::Pause;
  auto late = Verb({{"flick", "miss"}});
  EXPECT_EQ(RunTask(held, *late, 25.0), TaskStatus::TimedOut);
  EXPECT_NE(late->reason().find("20 s"), std::string::npos) << late->reason();
}

}  // namespace
