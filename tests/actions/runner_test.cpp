// The action time model (single-precision completion, end applied exactly) and the runner on
// the engine's three hooks.
#include "probe.h"

#include "actions/action_set.h"
#include "actions/move.h"

#include "engine/core/world.h"

#include <gtest/gtest.h>

#include <string>

using namespace QMFramework::CAction;
using hvtest::OnFirstUpdate;
using hvtest::Probe;
using hvtest::stepsUntilDone;

// Pins down how an action turns steps into completion, first by calling it directly and then
// through a runner driven by world frames. A probe records the completion values applied to it and
// how often it finished. Directly, runAction starts it and each Update adds its step, until the
// sum reaches the duration and 1.0 is applied. In the runner tests CActionSet wraps the action in
// an object of the world, and World::step advances it from the frame hook its mode selects. A
// delegate, if given, reports completion and keeps the runner alive for another Play.
TEST(ActionTime, StepsOfTwoHundredthsNeededPerDuration) {
  struct Case {
    float duration;
    int steps;
  };
  // Summed in single precision: fifty 0.02 steps stay just below 1, so 1 s ends on the 51st.
  const Case cases[] = {{1.0f, 51}, {0.5f, 25}, {0.3f, 16}, {0.1f, 6}, {0.01f, 1}, {2.0f, 101}};
  // Plain division does not predict these counts: 0.3 s and 0.1 s take 16 and 6 steps where the
  // quotients are 15 and 5, while 0.5 s takes exactly 25.
  for (const Case& c : cases) {
    auto p = Probe::Make(c.duration);
    p->runAction();
    EXPECT_EQ(stepsUntilDone(*p, 0.02f), c.steps) << "duration " << c.duration;
    EXPECT_EQ(p->completions, 1);
    EXPECT_EQ(p->last(), 1.0f);  // the end is applied exactly
  }
}

TEST(ActionTime, LargeStepAppliesTheEndExactlyOnceAndCompletes) {
  auto p = Probe::Make(1);
  p->runAction();
  p->Update(0.9f);
  p->Update(0.4f);  // 0.9 -> 1.3
  p->Update(0.4f);  // finished: ignored
  // The overshoot to 1.3 is cut to 1.0, and the third step leaves no entry.
  EXPECT_EQ(p->applied, (std::vector<float>{0.9f, 1.0f}));
  EXPECT_EQ(p->completions, 1);
  EXPECT_EQ(p->State(), ActionState::ActionNotRunning);
}

TEST(ActionTime, ZeroOrNegativeDurationCompletesInsideRun) {
  for (float d : {0.0f, -1.0f}) {
    auto p = Probe::Make(d);
    int hooks = 0;
    // The hook has to be set before runAction, because an action without a duration fires it
    // inside that call.
    p->InternalCallBack([&](CAction&) { ++hooks; });
    p->runAction();
    EXPECT_EQ(p->applied, (std::vector<float>{1.0f})) << d;
    EXPECT_EQ(hooks, 1);
    EXPECT_EQ(p->State(), ActionState::ActionNotRunning);
  }
}

TEST(ActionTime, PauseIgnoresStepsAndResumeContinuesFromTheSameCompletion) {
  auto p = Probe::Make(1);
  p->runAction();
  p->Update(0.25f);
  p->pauseAction();
  EXPECT_EQ(p->State(), ActionState::ActionPause);
  p->Update(0.5f);
  EXPECT_EQ(p->applied.size(), 1u);
  p->resumeAction();
  p->Update(0.25f);
  // Had the paused step of 0.5 counted, the second value would be 1.0 instead of 0.5.
  EXPECT_EQ(p->applied, (std::vector<float>{0.25f, 0.5f}));
  // Pause and resume only toggle a running action.
  auto idle = Probe::Make(1);
  idle->resumeAction();
  EXPECT_EQ(idle->State(), ActionState::ActionNotRunning);
  idle->pauseAction();
  EXPECT_EQ(idle->State(), ActionState::ActionNotRunning);
}

TEST(ActionTime, SkipAppliesTheEndOnceAndTheHookStaysForLaterCompletions) {
  auto p = Probe::Make(1);
  int hooks = 0;
  p->InternalCallBack([&](CAction&) { ++hooks; });
  p->runAction();
  p->Update(0.5f);
  p->skipAction();
  EXPECT_EQ(p->applied, (std::vector<float>{0.5f, 1.0f}));
  EXPECT_EQ(hooks, 1);
  // Running again starts the time from zero, so two half-second steps are needed although the skip
  // came at 0.5. Firing does not use up the hook.
  p->runAction();
  EXPECT_EQ(stepsUntilDone(*p, 0.5f), 2);
  EXPECT_EQ(hooks, 2);
}

TEST(ActionTime, TimeModifierDoesNotChangeTheSpeed) {
  auto p = Probe::Make(1);
  p->setTimeModifier(2);
  p->runAction();
  // A modifier that doubled the speed would finish in about half of these 51 steps.
  EXPECT_EQ(stepsUntilDone(*p, 0.02f), 51);
}

TEST(ActionTime, BaseReverseIsADoNothingActionOfOneSecond) {
  auto p = Probe::Make(3);
  CActionPtr r = p->reverseAction();
  ASSERT_TRUE(r);
  // The reverse has its own fixed length and does not take over the 3 s of the original.
  EXPECT_EQ(r->_Duration, 1.0f);
  r->runAction();
  EXPECT_EQ(stepsUntilDone(*r, 0.5f), 2);
  EXPECT_TRUE(p->applied.empty());
}

// ---- runner ------------------------------------------------------------------------------

namespace {

// One row of the runner table. The frame time is what World::step receives, before the world
// applies the scale: 0.25 at scale 0.5 gives a measured mode 0.125 per frame, hence 8 frames for 1
// s.
struct RunnerCase {
  eActionUpdateMode mode;
  float frameDt;
  float timeScale;
  int frames;  // frame at whose end the 1 s action has completed; 0: never within 200 frames
};

// The enumerators have no printable names here, so failure messages show the mode's number.
std::string modeName(eActionUpdateMode m) { return std::to_string(static_cast<int>(m)); }

}  // namespace

TEST(ActionSet, OneSecondActionCompletesOnTheExpectedFrameInEachMode) {
  using M = eActionUpdateMode;
  const RunnerCase cases[] = {
      // Fixed 0.02 per frame: 51 frames whatever the frame rate or the time scale.
      {M::Update_FPSIndependant, 1.0f / 60, 1, 51},
      {M::Update_FPSIndependant, 1.0f / 30, 1, 51},
      {M::Update_FPSIndependant, 0.25f, 0, 51},
      {M::LateUpdate_FPSIndependant, 1.0f / 60, 1, 51},
      {M::LateUpdate_FPSIndependant, 0.1f, 1, 51},
      // Measured frame time: the frame at which the summed (scaled) times reach 1 s.
      {M::Update_FPSDependant, 0.25f, 1, 4},
      {M::Update_FPSDependant, 0.125f, 1, 8},
      {M::Update_FPSDependant, 0.25f, 0.5f, 8},
      {M::Update_FPSDependant, 0.25f, 0, 0},
      {M::LateUpdate_FPSDependant, 0.25f, 1, 4},
      {M::LateUpdate_FPSDependant, 0.0625f, 1, 16},
      // Physics steps of 0.02: 51 of them, two or five per frame here.
      {M::FixedUpdate_FPSIndependant, 0.04f, 1, 26},
      {M::FixedUpdate_FPSIndependant, 0.1f, 1, 11},
      {M::FixedUpdate_FPSDependant, 0.04f, 1, 26},
      {M::FixedUpdate_FPSDependant, 0.1f, 1, 11},
      {M::FixedUpdate_FPSDependant, 0.04f, 0, 0},  // no physics steps while time stands still
  };
  // For the physics rows, 51 steps at two per frame need 26 frames, as 25 frames give 50; at five
  // per frame they need 11, as 10 frames give 50.
  for (const RunnerCase& c : cases) {
    engine::World w;
    w.setTimeScale(c.timeScale);
    auto p = Probe::Make(1);
    int completedAt = 0;
    int frame = 0;
    auto set = CActionSet::CreateAndRunWithMainAction(p, [&] { completedAt = frame; }, c.mode);
    ASSERT_TRUE(set);
    // The delegate runs inside step, before the counter is incremented, so it stores the current
    // frame. The limit of 200 ends the rows that stand still.
    for (frame = 1; frame <= 200 && completedAt == 0; ++frame) w.step(c.frameDt);
    EXPECT_EQ(completedAt, c.frames) << "mode " << modeName(c.mode) << " dt " << c.frameDt << " scale " << c.timeScale;
    EXPECT_EQ(p->completions, c.frames ? 1 : 0);
  }
}

TEST(ActionSet, LateModesStepAfterEveryFrameUpdate) {
  // An observer created after the runner reads the target in its own frame update.
  struct Case {
    eActionUpdateMode mode;
    float seenInFirstFrame;  // completion applied before the observer's first update
  };
  // With a 0.02 s frame one physics step runs before the frame updates, so the fixed mode already
  // shows 0.02 to the observer. The late mode shows -1, which the probe returns while nothing has
  // been applied.
  const Case cases[] = {{eActionUpdateMode::Update_FPSIndependant, 0.02f},
                        {eActionUpdateMode::LateUpdate_FPSIndependant, -1.0f},
                        {eActionUpdateMode::FixedUpdate_FPSIndependant, 0.02f}};
  for (const Case& c : cases) {
    engine::World w;
    auto p = Probe::Make(1);
    CActionSet::CreateAndRunWithMainAction(p, nullptr, c.mode);
    // Differs from the probe's own -1, so an observer that never ran cannot pass for the late
    // case.
    float seen = -2;
    w.createObject("Observer")->addComponent<OnFirstUpdate>([&] { seen = p->last(); });
    w.step(0.02f);
    EXPECT_FLOAT_EQ(seen, c.seenInFirstFrame) << modeName(c.mode);
    EXPECT_FLOAT_EQ(p->last(), 0.02f);  // every mode has stepped once by the end of the frame
  }
}

TEST(ActionSet, RunnerIsARootObjectNamedActionSet) {
  engine::World w;
  auto set = CActionSet::CreateWithMainAction(Probe::Make(1), nullptr, eActionUpdateMode::Update_FPSIndependant);
  ASSERT_TRUE(set);
  // The zero-duration test looks for the runner with World::find and this same text, so the two
  // have to change together.
  EXPECT_EQ(set->gameObject().name(), "Action Set");
  EXPECT_EQ(set->gameObject().parent(), nullptr);
  EXPECT_EQ(set->UpdateMode(), eActionUpdateMode::Update_FPSIndependant);
}

TEST(ActionSet, CreateDoesNotStartAndPlayStartsOrRestarts) {
  engine::World w;
  auto p = Probe::Make(0.1f);
  int done = 0;
  auto set = CActionSet::CreateWithMainAction(p, [&] { ++done; }, eActionUpdateMode::Update_FPSIndependant);
  // Ten frames exceed the six that a started 0.1 s action needs, so an empty record proves it was
  // not started.
  for (int i = 0; i < 10; ++i) w.step(0.02f);
  EXPECT_TRUE(p->applied.empty());
  set->Play();
  for (int i = 0; i < 6; ++i) w.step(0.02f);
  EXPECT_EQ(done, 1);
  // With a delegate the runner stays after completion and can play again.
  ASSERT_TRUE(set);
  EXPECT_EQ(p->State(), ActionState::ActionNotRunning);
  // Play on a finished action begins again from zero, so the second completion also takes six
  // frames.
  set->Play();
  for (int i = 0; i < 6; ++i) w.step(0.02f);
  EXPECT_EQ(done, 2);
  EXPECT_TRUE(set);
}

TEST(ActionSet, ZeroDurationCompletesBeforeCreateReturnsAndTheRunnerGoesAtTheEndOfThatFrame) {
  engine::World w;
  auto p = Probe::Make(0);
  // Declared outside the callback so that it can be tested after the frame. The reference turns
  // false once its runner is destroyed.
  engine::Ref<CActionSet> set;
  bool pendingInsideFrame = false;
  // The runner is created from inside a frame update, which makes the two moments distinguishable:
  // still there but pending within the frame, gone after it.
  w.createObject("Host")->addComponent<OnFirstUpdate>([&] {
    set = CActionSet::CreateAndRunWithMainAction(p);
    EXPECT_EQ(p->completions, 1);  // already, inside the call
    pendingInsideFrame = set && set->gameObject().destroyPending();
  });
  w.step(0.02f);
  EXPECT_TRUE(pendingInsideFrame);
  EXPECT_FALSE(set);  // destroyed at the end of that frame step
  EXPECT_EQ(w.find("Action Set"), nullptr);
}

TEST(ActionSet, WithoutDelegateTheRunnerIsDestroyedAfterCompletion) {
  engine::World w;
  auto p = Probe::Make(0.1f);
  auto set = CActionSet::CreateAndRunWithMainAction(p, nullptr, eActionUpdateMode::Update_FPSIndependant);
  // Five single-precision steps of 0.02 stay just below 0.1, so the runner must still exist here;
  // the sixth step finishes the action and removes it.
  for (int i = 0; i < 5; ++i) w.step(0.02f);
  EXPECT_TRUE(set);
  w.step(0.02f);
  EXPECT_EQ(p->completions, 1);
  EXPECT_FALSE(set);
}

TEST(ActionSet, PauseFreezesAndResumeContinues) {
  engine::World w;
  engine::GameObject* o = w.createObject("Target");
  int done = 0;
  auto set = CActionSet::CreateAndRunWithMainAction(CMoveTo::Move(&o->transform(), {1, 0, 0}, 1), [&] { ++done; },
                                                    eActionUpdateMode::Update_FPSIndependant);
  for (int i = 0; i < 10; ++i) w.step(1.0f / 60);
  const float x = o->transform().localPosition().x;
  // Ten fixed steps of 0.02 cover 0.2 of the unit distance; measured frame time would have given
  // about 0.167.
  EXPECT_NEAR(x, 0.2f, 1e-5f);
  set->Pause();
  for (int i = 0; i < 30; ++i) w.step(1.0f / 60);
  // Compared exactly, since a paused runner must not write even a rounding difference.
  EXPECT_EQ(o->transform().localPosition().x, x);
  set->Resume();
  int frames = 0;
  while (done == 0 && frames < 100) {
    w.step(1.0f / 60);
    ++frames;
  }
  // The ten steps before the pause plus these 41 make the 51 of an uninterrupted second; the 30
  // paused frames do not count.
  EXPECT_EQ(frames, 41);  // 51 steps in all
  EXPECT_EQ(o->transform().localPosition().x, 1.0f);
}

TEST(ActionSet, SkipAppliesTheEndAndReportsOnce) {
  engine::World w;
  engine::GameObject* o = w.createObject("Target");
  int done = 0;
  auto set = CActionSet::CreateAndRunWithMainAction(CMoveTo::Move(&o->transform(), {0, 4, 0}, 1), [&] { ++done; },
                                                    eActionUpdateMode::Update_FPSIndependant);
  for (int i = 0; i < 5; ++i) w.step(0.02f);
  set->Skip();
  EXPECT_EQ(o->transform().localPosition(), engine::Vec3(0, 4, 0));
  EXPECT_EQ(done, 1);
  // Sixty frames are more than the 51 the whole move would take, so a runner still counting after
  // the skip would report a second time.
  for (int i = 0; i < 60; ++i) w.step(0.02f);
  EXPECT_EQ(done, 1);
}

TEST(ActionSet, StopReportsNothingAndLeavesTheIntermediateValue) {
  engine::World w;
  engine::GameObject* o = w.createObject("Target");
  int done = 0;
  auto move = CMoveTo::Move(&o->transform(), {10, 0, 0}, 1);
  // Observes the action without owning it. Because the shared pointer is then moved into the
  // runner, the test keeps no owner of its own that could hold the action alive.
  std::weak_ptr<CAction> weak = move;
  auto set = CActionSet::CreateAndRunWithMainAction(std::move(move), [&] { ++done; },
                                                    eActionUpdateMode::LateUpdate_FPSIndependant);
  for (int i = 0; i < 25; ++i) w.step(0.02f);
  const engine::Vec3 mid = o->transform().localPosition();
  // 25 steps of 0.02 reach half of the 10 units. The tolerance absorbs the rounding in the summed
  // time.
  EXPECT_NEAR(mid.x, 5.0f, 1e-4f);
  set->Stop();
  for (int i = 0; i < 60; ++i) w.step(0.02f);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(o->transform().localPosition(), mid);
  EXPECT_FALSE(set);
  EXPECT_TRUE(weak.expired());  // the destroyed runner let go of its action
}

TEST(ActionSet, DelegateMayStopItsOwnRunner) {
  engine::World w;
  int done = 0;
  // The delegate uses this variable through a reference, so it must be assigned before the action
  // completes. That holds for 0.1 s; with a zero duration the delegate would run inside the create
  // call, while the reference is still empty.
  engine::Ref<CActionSet> set;
  set = CActionSet::CreateAndRunWithMainAction(Probe::Make(0.1f), [&] {
    ++done;
    set->Stop();
  }, eActionUpdateMode::Update_FPSIndependant);
  for (int i = 0; i < 10; ++i) w.step(0.02f);
  EXPECT_EQ(done, 1);
  // A delegate normally keeps the runner after completion; here the Stop inside it is what removes
  // the runner.
  EXPECT_FALSE(set);
}

TEST(ActionSet, RunnerWithoutActionDoesNothing) {
  engine::World w;
  // A null action still yields a runner, and the calls below must each cope with having nothing to
  // act on.
  auto set = CActionSet::CreateAndRunWithMainAction(nullptr, nullptr, eActionUpdateMode::FixedUpdate_FPSDependant);
  ASSERT_TRUE(set);
  set->Play();
  set->Pause();
  set->Resume();
  set->Skip();
  for (int i = 0; i < 5; ++i) w.step(0.05f);
  // There is no delegate, yet the runner survives, because without an action nothing ever
  // completes and triggers its removal.
  EXPECT_TRUE(set);
}
