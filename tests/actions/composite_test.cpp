// Sequences, spawns, repeats, delays and callback actions.
#include "actions/composite.h"

#include <gtest/gtest.h>

#include <string>

#include "actions/action_set.h"
#include "actions/move.h"
#include "actions/timing.h"
#include "engine/core/world.h"
#include "probe.h"

using namespace QMFramework::CAction;
using hvtest::Probe;
using hvtest::stepsUntilDone;

// The length a factory stores in _Duration is checked here, and it need not match the time the
// action takes to run. Four passes of a 3 s child still report 1, and a callback that finishes
// inside runAction reports 1 as well.
TEST(Composite, DurationsAfterCreation) {
  struct Case {
    const char* name;
    CActionPtr action;
    float duration;
  };
  const Case cases[] = {
      // A sequence starts from the default 1 and adds its children.
      {"sequence 0.5 + 0.25", CSequence::SequenceWithActions({Probe::Make(0.5f), Probe::Make(0.25f)}), 1.75f},
      {"empty sequence", CSequence::SequenceWithActions(std::vector<CActionPtr>{}), 1.0f},
      {"spawn 1, 2", CSpawnAction::SpawnWithActions({Probe::Make(1), Probe::Make(2)}), 2.0f},
      {"empty spawn", CSpawnAction::SpawnWithActions(std::vector<CActionPtr>{}), 0.0f},
      {"repeat keeps the default", CRepeat::Repeat(Probe::Make(3), 4), 1.0f},
      {"delay", CDelayTime::Delay(0.3f), 0.3f},
      {"callback", CCallFunc::CallBackWith(nullptr), 1.0f},
      {"completion", CCompletionFromTo::Completion(2.5f, 0, 1, [](float) {}), 2.5f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(c.action->_Duration, c.duration) << c.name;
}

// Counts the world frames until each action completes when CActionSet drives it, for several
// update modes.
TEST(Composite, RunLengthsThroughTheRunner) {
  struct Case {
    const char* name;
    // A factory rather than a ready action, so that each case builds its action inside the loop,
    // once that case's World exists.
    std::function<CActionPtr()> make;
    eActionUpdateMode mode;
    float dt;
    int frames;
  };
  using M = eActionUpdateMode;
  // In the cases with dt 1/60 the frame counts follow steps of 0.02 s, not the frame time: 0.5 /
  // 0.02 is 25 and 0.25 / 0.02 is 12.5, rounded up to 13. The 38 frames cover only about 0.63 s of
  // world time. Three passes of 0.5 s make 3 * 25 = 75. The 0.3 s delay is expected one frame
  // after the nominal 0.3 / 0.02 = 15.
  const Case cases[] = {
      // 0.5 s then 0.25 s: 0.75 s of steps, not the reported 1.75.
      {"sequence, measured",
       [] {
         return CSequence::SequenceWithActions({Probe::Make(0.5f), Probe::Make(0.25f)});
       },
       M::Update_FPSDependant, 0.25f, 3},
      // The next child starts in the step that ends the previous one and is stepped from the next.
      {"sequence, fixed 0.02",
       [] {
         return CSequence::SequenceWithActions({Probe::Make(0.5f), Probe::Make(0.25f)});
       },
       M::Update_FPSIndependant, 1.0f / 60, 25 + 13},
      {"spawn of 1 and 2 s",
       [] {
         return CSpawnAction::SpawnWithActions({Probe::Make(1), Probe::Make(2)});
       },
       M::Update_FPSDependant, 0.25f, 8},
      {"repeat 3 of 0.5 s", [] { return CRepeat::Repeat(Probe::Make(0.5f), 3); }, M::LateUpdate_FPSIndependant,
       1.0f / 60, 75},
      {"delay 0.3", [] { return CDelayTime::Delay(0.3f); }, M::FixedUpdate_FPSIndependant, 0.02f, 16},
  };
  for (const Case& c : cases) {
    engine::World w;
    int completedAt = 0;
    int frame = 0;
    // The completion lambda holds frame by reference, so it stores the number of the frame being
    // stepped when the action ends. Counting starts at 1 because a completedAt of 0 means not
    // finished yet.
    CActionSet::CreateAndRunWithMainAction(
        c.make(), [&] { completedAt = frame; }, c.mode);
    // The limit of 500 keeps an action that never completes from hanging the test; completedAt
    // then stays 0 and the comparison below fails.
    for (frame = 1; frame <= 500 && completedAt == 0; ++frame) w.step(c.dt);
    EXPECT_EQ(completedAt, c.frames) << c.name;
  }
}

// Children that take no time are chained within the single runAction call, with no Update needed.
// The zero delay sits between the callbacks to show that it does not hold the sequence until a
// step.
TEST(Sequence, InstantChildrenAllCompleteInsideRunInOrder) {
  std::vector<std::string> calls;
  auto seq =
      CSequence::SequenceWithActions({CCallFunc::CallBackWith([&] { calls.push_back("a"); }), CDelayTime::Delay(0),
                                      CCallFunc::CallBackWith([&] { calls.push_back("b"); })});
  int done = 0;
  seq->InternalCallBack([&](CAction&) {
    calls.push_back("done");
    ++done;
  });
  seq->runAction();
  // Comparing the whole list checks three things at once: the order of the children, that the
  // completion hook comes after the last of them, and that nothing is called twice.
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "done"}));
  EXPECT_EQ(seq->State(), ActionState::ActionNotRunning);
}

TEST(Sequence, OnlyTheCurrentChildIsStepped) {
  auto a = Probe::Make(0.5f);
  auto b = Probe::Make(0.5f);
  auto seq = CSequence::SequenceWithActions({a, b});
  seq->runAction();
  seq->Update(0.25f);
  // The probe records completion, not seconds: 0.25 s of a 0.5 s child is 0.5.
  EXPECT_EQ(a->applied, (std::vector<float>{0.5f}));
  EXPECT_TRUE(b->applied.empty());
  EXPECT_EQ(b->runs, 0);
  seq->Update(0.25f);  // a ends; b starts in the same call
  EXPECT_EQ(b->runs, 1);
  // Starting a child applies nothing to it; its first value comes with the next step.
  EXPECT_TRUE(b->applied.empty());
  seq->Update(0.25f);
  EXPECT_EQ(b->applied, (std::vector<float>{0.5f}));
}

// Pausing has to reach the child that is current at that moment, and resuming has to pick that
// child up where it stopped.
TEST(Sequence, PauseDuringTheSecondChildAndResumeContinuesIt) {
  auto a = Probe::Make(0.5f);
  auto b = Probe::Make(1);
  auto seq = CSequence::SequenceWithActions({a, b});
  seq->runAction();
  // One step of 0.5 s finishes the first child and starts the second, so the following 0.25 s
  // gives the 1 s child a completion of 0.25.
  seq->Update(0.5f);
  seq->Update(0.25f);
  ASSERT_EQ(b->applied, (std::vector<float>{0.25f}));
  seq->pauseAction();
  EXPECT_EQ(seq->State(), ActionState::ActionPause);
  EXPECT_EQ(b->State(), ActionState::ActionPause);
  // A step during the pause must be dropped, not saved up: the record keeps its single entry.
  seq->Update(0.5f);
  EXPECT_EQ(b->applied.size(), 1u);
  seq->resumeAction();
  seq->Update(0.25f);
  // The value continues from 0.25 to 0.5. A child restarted by the resume would have recorded 0.25
  // a second time.
  EXPECT_EQ(b->applied, (std::vector<float>{0.25f, 0.5f}));
  EXPECT_EQ(a->runs, 1);  // the first child is not rerun
}

// Resuming only has an effect on a paused run. Before the first run, and after a pause that came
// too late because the sequence had ended, the state must stay ActionNotRunning.
TEST(Sequence, ResumingAFinishedOrUnstartedSequenceLeavesItIdle) {
  auto seq = CSequence::SequenceWithActions({Probe::Make(0.5f)});
  seq->resumeAction();
  EXPECT_EQ(seq->State(), ActionState::ActionNotRunning);
  seq->runAction();
  stepsUntilDone(*seq, 0.5f);
  seq->pauseAction();
  seq->resumeAction();
  EXPECT_EQ(seq->State(), ActionState::ActionNotRunning);
}

// Skipping halfway through the first move must still run the children that have not started, since
// later ones build on the positions and side effects of earlier ones. The callback logs x when it
// is called, which shows whether the first move was already at its end.
TEST(Sequence, SkipStartsAndEndsEveryRemainingChildInOrderOnce) {
  engine::World w;
  engine::GameObject* o = w.createObject("Target");
  std::vector<std::string> calls;
  auto seq = CSequence::SequenceWithActions({
      CMoveTo::Move(&o->transform(), {1, 0, 0}, 1),
      CCallFunc::CallBackWith([&] { calls.push_back("f:" + std::to_string(o->transform().localPosition().x)); }),
      CMoveBy::Move(&o->transform(), {0, 2, 0}, 1),
      CMoveTo::Move(&o->transform(), {5, 5, 0}, 1),
  });
  int done = 0;
  seq->InternalCallBack([&](CAction&) { ++done; });
  seq->runAction();
  seq->Update(0.5f);
  seq->skipAction();
  EXPECT_EQ(calls, (std::vector<std::string>{"f:" + std::to_string(1.0f)}));  // called once, after the first move ended
  // The last child is an absolute move, so its target is the final position whatever the relative
  // move before it added.
  EXPECT_EQ(o->transform().localPosition(), engine::Vec3(5, 5, 0));
  EXPECT_EQ(done, 1);
  EXPECT_EQ(seq->State(), ActionState::ActionNotRunning);
}

// Reversing turns both the order and each child around: A then B becomes reverse B then reverse A.
// The original is never run, so the relative moves go from the starting position into the
// negative.
TEST(Sequence, ReverseIsTheChildrensReversesLastFirst) {
  engine::World w;
  engine::GameObject* o = w.createObject("Target");
  auto seq = CSequence::SequenceWithActions(
      {CMoveBy::Move(&o->transform(), {1, 0, 0}, 0.5f), CMoveBy::Move(&o->transform(), {0, 2, 0}, 0.25f)});
  CActionPtr rev = seq->reverseAction();
  // The reverse is a sequence too, so its duration again starts from 1: 1 + 0.25 + 0.5.
  EXPECT_FLOAT_EQ(rev->_Duration, 1.75f);
  std::vector<engine::Vec3> path;
  rev->runAction();
  // Steps of 0.25 s: the 0.25 s reverse of B first (down), then the 0.5 s reverse of A (left).
  for (int i = 0; i < 3; ++i) {
    rev->Update(0.25f);
    path.push_back(o->transform().localPosition());
  }
  // The first step uses up the whole 0.25 s of reverse B. The remaining two steps cover the 0.5 s
  // of reverse A, which ends at x = -1.
  EXPECT_EQ(path[0], engine::Vec3(0, -2, 0));
  EXPECT_EQ(path[2], engine::Vec3(-1, -2, 0));
  EXPECT_EQ(rev->State(), ActionState::ActionNotRunning);
}

// With nothing to wait for, an empty sequence completes inside runAction, although its reported
// duration is 1.
TEST(Sequence, EmptySequenceAndNullChildren) {
  auto empty = CSequence::SequenceWithActions(std::vector<CActionPtr>{});
  int done = 0;
  empty->InternalCallBack([&](CAction&) { ++done; });
  empty->runAction();
  EXPECT_EQ(done, 1);
  // A missing child is left out rather than stepped.
  auto p = Probe::Make(0.5f);
  auto withNull = CSequence::SequenceWithActions({nullptr, p});
  // The null entry adds nothing to the duration: 1 + 0.5.
  EXPECT_FLOAT_EQ(withNull->_Duration, 1.5f);
  withNull->runAction();
  EXPECT_EQ(stepsUntilDone(*withNull, 0.25f), 2);
}

// The spawn lasts as long as its longest child: 2 / 0.25 = 8 steps. The 1 s child takes 4 of them
// and must receive no value in the other 4, or it would keep overwriting its target.
TEST(Spawn, ChildrenRunSideBySideAndTheShortOneStopsChanging) {
  auto shortOne = Probe::Make(1);
  auto longOne = Probe::Make(2);
  auto spawn = CSpawnAction::SpawnWithActions({shortOne, longOne});
  spawn->runAction();
  EXPECT_EQ(stepsUntilDone(*spawn, 0.25f), 8);
  EXPECT_EQ(shortOne->applied.size(), 4u);
  EXPECT_EQ(shortOne->last(), 1.0f);
  EXPECT_EQ(longOne->applied.size(), 8u);
  EXPECT_EQ(longOne->completions, 1);
}

// Unlike a sequence, which runs its instant children, a spawn whose children all have zero
// duration completes without calling runAction on them or applying their end values.
TEST(Spawn, AllZeroChildrenCompleteTheSpawnWithoutRunningThem) {
  auto a = Probe::Make(0);
  auto b = Probe::Make(0);
  auto spawn = CSpawnAction::SpawnWithActions({a, b});
  int done = 0;
  spawn->InternalCallBack([&](CAction&) { ++done; });
  spawn->runAction();
  EXPECT_EQ(done, 1);
  EXPECT_EQ(a->runs + b->runs, 0);
  EXPECT_TRUE(a->applied.empty());
}

// Six steps make 1.5 s, so the short child ended at the fourth step and the long one stands at
// 0.75. Skipping must not complete the short child a second time.
TEST(Spawn, SkipEndsOnlyTheChildrenStillRunningAndCompletesOnce) {
  auto shortOne = Probe::Make(1);
  auto longOne = Probe::Make(2);
  auto spawn = CSpawnAction::SpawnWithActions({shortOne, longOne});
  std::vector<std::string> order;
  // The hook logs the long child's last value, so a spawn that reported too early would show 0.75
  // here instead of 1.
  spawn->InternalCallBack([&](CAction&) { order.push_back("spawn:" + std::to_string(longOne->last())); });
  spawn->runAction();
  for (int i = 0; i < 6; ++i) spawn->Update(0.25f);  // the short child has finished
  spawn->skipAction();
  EXPECT_EQ(shortOne->completions, 1);
  EXPECT_EQ(longOne->completions, 1);
  // The spawn reports only once its last child has reached its end.
  EXPECT_EQ(order, (std::vector<std::string>{"spawn:" + std::to_string(1.0f)}));
}

// The repeat starts the spawn again when it completes, which happens while the spawn is handling a
// step. The longer child comes first in the list, so its end on the fourth step comes before the
// spawn reaches the other child.
TEST(Spawn, RestartedFromItsCompletionHookDoesNotStepItsChildrenTwice) {
  auto a = Probe::Make(0.5f);
  auto b = Probe::Make(1);
  auto spawn = CSpawnAction::SpawnWithActions({b, a});
  auto repeat = CRepeat::Repeat(spawn, 2);
  repeat->runAction();
  // Two passes of 1 s in steps of 0.25 s take 2 * 4 steps; the restart neither costs nor saves
  // one.
  EXPECT_EQ(stepsUntilDone(*repeat, 0.25f), 8);
  EXPECT_EQ(b->runs, 2);
  EXPECT_EQ(a->applied, (std::vector<float>{0.5f, 1, 0.5f, 1}));
}

// A positive count gives that many runs, 0 completes without running the child, and -1 goes on
// without end.
TEST(Repeat, IterationCounts) {
  struct Case {
    int loops;
    int runs;  // runs of the child after 40 steps of 0.25 s
    bool completes;
  };
  const Case cases[] = {
      {3, 3, true}, {1, 1, true}, {0, 0, true}, {-1, 21, false}};  // 20 iterations done, the 21st under way
  for (const Case& c : cases) {
    auto p = Probe::Make(0.5f);
    auto repeat = CRepeat::Repeat(p, c.loops);
    int done = 0;
    repeat->InternalCallBack([&](CAction&) { ++done; });
    repeat->runAction();
    // Each iteration takes 2 steps, so 3 loops are over after 6. The remaining steps check that a
    // finished repeat neither runs its child again nor reports again.
    for (int i = 0; i < 40; ++i) repeat->Update(0.25f);
    EXPECT_EQ(p->runs, c.runs) << "loops " << c.loops;
    EXPECT_EQ(done, c.completes ? 1 : 0) << "loops " << c.loops;
  }
}

TEST(Repeat, InstantChildren) {
  // A bounded repeat of a callback calls it every time inside run; an endless one runs one
  // iteration per step instead of never returning.
  int calls = 0;
  // The large count also guards the way iterations are chained: if each one were started from
  // inside the one before, the call depth would grow with the count and could exhaust the stack.
  auto bounded = CRepeat::Repeat(CCallFunc::CallBackWith([&] { ++calls; }), 100000);
  bounded->runAction();
  EXPECT_EQ(calls, 100000);
  EXPECT_EQ(bounded->State(), ActionState::ActionNotRunning);

  int endlessCalls = 0;
  auto endless = CRepeat::Repeat(CCallFunc::CallBackWith([&] { ++endlessCalls; }), -1);
  endless->runAction();
  EXPECT_EQ(endlessCalls, 1);
  for (int i = 0; i < 10; ++i) endless->Update(0.02f);
  // One call from runAction and one from each of the 10 steps.
  EXPECT_EQ(endlessCalls, 11);
  endless->pauseAction();
  endless->Update(0.02f);
  EXPECT_EQ(endlessCalls, 11);
  EXPECT_EQ(endless->State(), ActionState::ActionPause);
}

// A skip ends the iteration under way and starts the next, so the repeat stays in ActionRun after
// the first skip. With 2 loops the second skip ends the last iteration and the repeat with it.
TEST(Repeat, SkipEndsOnlyTheCurrentIteration) {
  auto p = Probe::Make(1);
  auto repeat = CRepeat::Repeat(p, 2);
  repeat->runAction();
  repeat->Update(0.5f);
  repeat->skipAction();
  EXPECT_EQ(p->runs, 2);
  EXPECT_EQ(repeat->State(), ActionState::ActionRun);
  repeat->skipAction();
  EXPECT_EQ(repeat->State(), ActionState::ActionNotRunning);
}

// A delay keeps its completion between runs, so a second run begins at the end and needs a single
// step. Code that wants the full wait again needs a new delay, such as the one reverseAction
// returns.
TEST(Delay, RunningTheSameDelayAgainCompletesOnItsFirstStep) {
  auto d = CDelayTime::Delay(1);
  d->runAction();
  // 1 / 0.02 is 50 on paper, but the rounded float steps add up to slightly less than 1, so one
  // more step is needed.
  EXPECT_EQ(stepsUntilDone(*d, 0.02f), 51);
  d->runAction();
  EXPECT_EQ(stepsUntilDone(*d, 0.02f), 1);
  CActionPtr r = d->reverseAction();
  EXPECT_FLOAT_EQ(r->_Duration, 1.0f);
  r->runAction();
  EXPECT_EQ(stepsUntilDone(*r, 0.02f), 51);
}

TEST(CallFunc, MissingCallbackStillCompletes) {
  auto c = CCallFunc::CallBackWith(nullptr);
  int done = 0;
  c->InternalCallBack([&](CAction&) { ++done; });
  c->runAction();
  c->skipAction();
  // Completion is reported once by runAction and again by skipAction, even though the action had
  // already finished.
  EXPECT_EQ(done, 2);
}

namespace {
// The object callback has no public factory; the game builds it through a subclass.
class CallWithObject : public CCallFuncWithObj {
 public:
  // Hands the callback and object to actionWithCallBack before returning, so a caller never holds
  // an action that has not been set up.
  static std::shared_ptr<CallWithObject> Make(CallBack cb, engine::GameObject* o) {
    std::shared_ptr<CallWithObject> a(new CallWithObject());
    a->actionWithCallBack(std::move(cb), o);
    return a;
  }
};
}  // namespace

TEST(CallFunc, ObjectCallbackGetsTheObjectAndHasNoDuration) {
  engine::World w;
  engine::GameObject* o = w.createObject("Thing");
  std::vector<engine::GameObject*> seen;
  auto a = CallWithObject::Make([&](engine::GameObject* g) { seen.push_back(g); }, o);
  EXPECT_EQ(a->_Duration, 0.0f);
  a->runAction();
  a->skipAction();
  w.destroy(o);
  // The world is stepped after destroy and before the action runs again, so the destruction has
  // been carried out by then.
  w.step(0.02f);
  a->runAction();  // the object is gone: the callback gets null rather than a dangling object
  // The list is only compared by address, so the pointer to the destroyed object is never
  // followed. The first two entries come from runAction and skipAction.
  EXPECT_EQ(seen, (std::vector<engine::GameObject*>{o, o, nullptr}));
}

// Values are interpolated between the two ends: 10 + (20 - 10) * 0.25 = 12.5 after the first step.
// Running the action does not report the start value 10; the first report comes from the first
// step.
TEST(CompletionFromTo, ReportsTheValueOnEveryStepAndItsReverseRunsBack) {
  std::vector<float> values;
  auto c = CCompletionFromTo::Completion(1, 10, 20, [&](float v) { values.push_back(v); });
  c->runAction();
  EXPECT_EQ(stepsUntilDone(*c, 0.25f), 4);
  EXPECT_EQ(values, (std::vector<float>{12.5f, 15, 17.5f, 20}));
  // The reverse reports through the same lambda into the same vector, so the forward values have
  // to go first.
  values.clear();
  CActionPtr r = c->reverseAction();
  r->runAction();
  stepsUntilDone(*r, 0.25f);
  EXPECT_EQ(values, (std::vector<float>{17.5f, 15, 12.5f, 10}));
  values.clear();
  auto instant = CCompletionFromTo::Completion(0, 3, 7, [&](float v) { values.push_back(v); });
  instant->runAction();
  // With no duration the end value is reported once, inside runAction, and the start value 3 is
  // not reported.
  EXPECT_EQ(values, (std::vector<float>{7}));
}
