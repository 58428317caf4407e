// Eases: the formulas at given completions, how an ease drives its inner action, chaining,
// composites, skipping and the failure cases.
#include "actions/ease.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "actions/composite.h"
#include "actions/move.h"
#include "actions/rotate_scale.h"
#include "engine/core/world.h"
#include "probe.h"

using namespace QMFramework::CAction;
using hvtest::Probe;
using hvtest::stepsUntilDone;

namespace {

// y = p * p on [0, 1] as a Hermite curve (tangent 0 at the start, 2 at the end).
engine::Curve squareCurve() { return engine::Curve({{0, 0, 0, 0}, {1, 1, 2, 2}}); }

// Matches none of EaseIn, EaseOut and EaseInOut, to reach what each formula does when no type
// applies.
constexpr auto kOther = static_cast<EaseType>(7);

}  // namespace

// Asks each ease for its value directly, without stepping, so the formulas are checked apart from
// the way completions are accumulated.
TEST(Ease, FormulaValuesAtGivenCompletions) {
  struct Case {
    std::string name;
    std::function<CEaseActionPtr(CActionPtr)> make;
    // Matters to the cubic cases, whose power depends on it; the exponential and elastic cases all
    // use 1.
    float innerDuration;
    float p;
    float expected;
  };
  using E = EaseType;
  // Each helper takes a type and returns a factory that still needs the inner action. The type is
  // captured by value because the factory outlives the helper call, and the stated return type
  // turns the different ease pointers into the common one.
  auto cubic = [](E t) { return [t](CActionPtr a) -> CEaseActionPtr { return CEaseCubic::EaseWith(a, t); }; };
  auto expo = [](E t) { return [t](CActionPtr a) -> CEaseActionPtr { return CEaseExponential::EaseWith(a, t); }; };
  auto elastic = [](E t) { return [t](CActionPtr a) -> CEaseActionPtr { return CEaseElastic::EaseWith(a, t); }; };
  // The exponential in-out curve misses both ends by 2^-11, which is 0.00048828125. For the cubic
  // in-out over 0.5 s the power is 2: at 0.25 it gives 0.5 * 0.5^2 = 0.125, and at 0.75 the
  // mirrored 1 - 0.125 = 0.875. Ease-out takes the inverse power, so over 0.5 s a completion of
  // 0.25 gives its square root, 0.5.
  const Case cases[] = {
      // The exponential ease-in never quite arrives: 2^0 - 0.001.
      {"expo in end", expo(E::EaseIn), 1, 1, 0.999f},
      {"expo in start", expo(E::EaseIn), 1, 0, 0},
      {"expo out end", expo(E::EaseOut), 1, 1, 1},
      {"expo out start", expo(E::EaseOut), 1, 0, 0},
      {"expo in-out start", expo(E::EaseInOut), 1, 0, 0.00048828125f},
      {"expo in-out middle", expo(E::EaseInOut), 1, 0.5f, 0.5f},
      {"expo in-out end", expo(E::EaseInOut), 1, 1, 0.99951171875f},
      // The cubic ease's power is 1 / duration: linear for 1 s, square for 0.5 s, fourth power for 0.25 s.
      {"cubic 1 s in", cubic(E::EaseIn), 1, 0.3f, 0.3f},
      {"cubic 1 s out", cubic(E::EaseOut), 1, 0.3f, 0.3f},
      {"cubic 1 s in-out", cubic(E::EaseInOut), 1, 0.3f, 0.3f},
      {"cubic 0.5 s in", cubic(E::EaseIn), 0.5f, 0.5f, 0.25f},
      {"cubic 0.5 s out", cubic(E::EaseOut), 0.5f, 0.25f, 0.5f},
      {"cubic 0.5 s in-out first half", cubic(E::EaseInOut), 0.5f, 0.25f, 0.125f},
      {"cubic 0.5 s in-out second half", cubic(E::EaseInOut), 0.5f, 0.75f, 0.875f},
      {"cubic 0.5 s in-out middle", cubic(E::EaseInOut), 0.5f, 0.5f, 0.5f},
      {"cubic 0.25 s in", cubic(E::EaseIn), 0.25f, 0.5f, 0.0625f},
      {"cubic 0.25 s out", cubic(E::EaseOut), 0.25f, 0.0625f, 0.5f},
      {"cubic 2 s in", cubic(E::EaseIn), 2, 0.25f, 0.5f},
      // Elastic: exact at both ends; the in-out middle is 0.5 (sin of -90 degrees).
      {"elastic out end", elastic(E::EaseOut), 1, 1, 1},
      {"elastic out start", elastic(E::EaseOut), 1, 0, 0},
      {"elastic in end", elastic(E::EaseIn), 1, 1, 1},
      {"elastic in-out middle", elastic(E::EaseInOut), 1, 0.5f, 0.5f},
      {"elastic in-out end", elastic(E::EaseInOut), 1, 1, 1},
      // A type outside the three applies 0, even at the end.
      {"cubic other", cubic(kOther), 1, 1, 0},
      {"expo other", expo(kOther), 1, 0.5f, 0},
      {"elastic other", elastic(kOther), 1, 1, 0},
  };
  for (const Case& c : cases) {
    auto ease = c.make(Probe::Make(c.innerDuration));
    ease->runAction();  // the cubic ease takes its power from the run
    EXPECT_NEAR(ease->Evaluate(c.p), c.expected, 1e-6f) << c.name;
  }
}

// A duration of zero or below short-cuts the formula. The outer ease alone would turn 0.3 into
// 0.09, but the result has to be 1. No run is needed first, as the duration is known from
// creation.
TEST(Ease, FormulaEasesOfNoDurationReturnOneWithoutAsking) {
  auto outer = CEaseWRTCurve::EaseWith(nullptr, squareCurve());
  for (auto ease : std::vector<CEaseActionPtr>{CEaseCubic::EaseWith(Probe::Make(0), EaseType::EaseIn),
                                               CEaseExponential::EaseWith(Probe::Make(0), EaseType::EaseIn),
                                               CEaseElastic::EaseWith(Probe::Make(-1), EaseType::EaseIn)}) {
    ease->setEase(outer);
    EXPECT_EQ(ease->Evaluate(0.3f), 1.0f);
  }
}

// Overshoot is the point of this ease, so values above 1 must reach the inner action unclamped,
// while the last one must be exactly 1 for the target to be met.
TEST(Ease, ElasticOutOvershootsAndSettlesExactly) {
  for (float period : {0.3f, 0.5f}) {
    auto p = Probe::Make(1);
    auto ease = CEaseElastic::EaseWith(p, EaseType::EaseOut, period);
    ease->runAction();
    // The 51st step makes up for float rounding in the sum of 50 steps of 0.02.
    EXPECT_EQ(stepsUntilDone(*ease, 0.02f), 51);
    EXPECT_GT(*std::max_element(p->applied.begin(), p->applied.end()), 1.0f) << period;
    EXPECT_EQ(p->last(), 1.0f);
  }
}

// The formula's end value of 0.999 is applied as it is, without a final correction to 1: 10 *
// 0.999 = 9.99. Follow-up code cannot count on the exact target after this ease.
TEST(Ease, ExponentialInEndsShortOfTheTarget) {
  engine::World w;
  engine::GameObject* o = w.createObject("Target");
  auto ease = CEaseExponential::EaseWith(CMoveTo::Move(&o->transform(), {10, 0, 0}, 1), EaseType::EaseIn);
  ease->runAction();
  stepsUntilDone(*ease, 0.25f);
  EXPECT_NEAR(o->transform().localPosition().x, 9.99f, 1e-5f);
}

TEST(Ease, CubicInOutOverAHalfSecondMoveIsSquareAndSymmetric) {
  engine::World w;
  engine::GameObject* o = w.createObject("Target");
  auto ease = CEaseCubic::EaseWith(CMoveTo::Move(&o->transform(), {8, 0, 0}, 0.5f), EaseType::EaseInOut);
  ease->runAction();
  std::vector<float> xs;
  for (int i = 0; i < 4; ++i) {
    // A step of 0.125 s in a 0.5 s move raises the completion by 0.25, so the four samples are
    // taken at 0.25, 0.5, 0.75 and 1.
    ease->Update(0.125f);
    xs.push_back(o->transform().localPosition().x);
  }
  const std::vector<float> expected{1, 4, 7, 8};  // 8 * 0.5 * (2p)^2, then mirrored
  for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], expected[i], 1e-5f) << i;
  EXPECT_EQ(ease->State(), ActionState::ActionNotRunning);
}

TEST(Ease, CurveEaseReachesTheEndOrOvershoots) {
  struct Case {
    const char* name;
    engine::Curve curve;
    // Lower bound for the largest x seen. The second curve peaks at 1.2 * 10 = 12; the bound of
    // 11.9 leaves room for samples that do not land exactly on the middle.
    float peakAtLeast;
  };
  const Case cases[] = {
      {"linear", engine::Curve::linear(0, 0, 1, 1), 10},
      {"rises to 1.2 midway", engine::Curve({{0, 0, 0, 0}, {0.5f, 1.2f, 0, 0}, {1, 1, 0, 0}}), 11.9f},
  };
  for (const Case& c : cases) {
    engine::World w;
    engine::GameObject* o = w.createObject("Target");
    auto ease = CEaseWRTCurve::EaseWith(CMoveTo::Move(&o->transform(), {10, 0, 0}, 1), c.curve);
    ease->runAction();
    float peak = 0;
    // 51 steps instead of 50, since float rounding can leave the fiftieth just short of the end.
    for (int i = 0; i < 51; ++i) {
      ease->Update(0.02f);
      peak = std::max(peak, o->transform().localPosition().x);
    }
    EXPECT_EQ(ease->State(), ActionState::ActionNotRunning) << c.name;
    // Compared exactly: a curve that ends at 1 must leave the move on its target, even after going
    // past it.
    EXPECT_EQ(o->transform().localPosition().x, 10.0f) << c.name;
    EXPECT_GE(peak, c.peakAtLeast) << c.name;
  }
}

// The ease is applied to each child's own completion, not to that of the spawn as a whole. After
// the first 0.25 s the long child is at 0.25 and gets 0.0625, while the 0.5 s child is at 0.5 and
// gets 0.25.
TEST(Ease, OverASpawnEachChildIsEasedOverItsOwnDuration) {
  auto longOne = Probe::Make(1);
  auto shortOne = Probe::Make(0.5f);
  auto ease = CEaseWRTCurve::EaseWith(CSpawnAction::SpawnWithActions({longOne, shortOne}), squareCurve());
  ease->runAction();
  EXPECT_EQ(stepsUntilDone(*ease, 0.25f), 4);
  // The curve's two keys and tangents give exactly p * p, so these are the squares of 0.25, 0.5,
  // 0.75 and 1. The short child below gets the squares of 0.5 and 1.
  const std::vector<float> longExpected{0.0625f, 0.25f, 0.5625f, 1};
  const std::vector<float> shortExpected{0.25f, 1};
  ASSERT_EQ(longOne->applied.size(), longExpected.size());
  ASSERT_EQ(shortOne->applied.size(), shortExpected.size());
  for (size_t i = 0; i < longExpected.size(); ++i) EXPECT_NEAR(longOne->applied[i], longExpected[i], 1e-6f);
  for (size_t i = 0; i < shortExpected.size(); ++i) EXPECT_NEAR(shortOne->applied[i], shortExpected[i], 1e-6f);
}

// While an ease runs, the actions inside it take their values through it, down to the children of
// a sequence. That link must be gone at the end, or a child used again by itself would still be
// eased.
TEST(Ease, DetachesFromItsInnerActionAndEveryChildWhenDone) {
  auto a = Probe::Make(0.5f);
  auto b = Probe::Make(0.5f);
  auto seq = CSequence::SequenceWithActions({a, b});
  auto ease = CEaseWRTCurve::EaseWith(seq, squareCurve());
  int done = 0;
  ease->InternalCallBack([&](CAction&) { ++done; });
  ease->runAction();
  stepsUntilDone(*ease, 0.25f);
  EXPECT_EQ(done, 1);
  EXPECT_NEAR(a->applied[0], 0.25f, 1e-6f);  // eased while wrapped
  // Drops the eased values so that the check below sees only the separate run.
  a->applied.clear();
  a->runAction();
  a->Update(0.25f);
  // Half of 0.5 s gives a plain 0.5; a child still attached to the ease would have recorded 0.25.
  EXPECT_EQ(a->applied, (std::vector<float>{0.5f}));  // linear again on its own
}

// The wrapped action asks the inner ease, whose result passes through the outer one. Both use the
// same square curve, so 0.5 becomes 0.25 and then 0.0625.
TEST(Ease, ChainedEasesApplyTheOuterFormulaToTheInnerResult) {
  auto p = Probe::Make(1);
  auto inner = CEaseWRTCurve::EaseWith(p, squareCurve());
  auto outer = CEaseWRTCurve::EaseWith(inner, squareCurve());
  outer->runAction();
  // Stepping the probe directly shows that easing happens when the action applies its completion,
  // not when an ease forwards the step.
  p->Update(0.5f);  // steps reach the action whatever forwards them
  ASSERT_EQ(p->applied.size(), 1u);
  EXPECT_NEAR(p->applied[0], 0.0625f, 1e-6f);  // (0.5^2)^2
  // Brings the completion to 1, which has to finish the whole chain and not just the outermost
  // ease.
  outer->Update(0.5f);
  EXPECT_EQ(outer->State(), ActionState::ActionNotRunning);
  EXPECT_EQ(inner->State(), ActionState::ActionNotRunning);
}

// After 0.1 s the elastic curve is still in motion. The skip must place the move on its exact
// target, and a later step must neither move the object nor report completion again.
TEST(Ease, SkippingAnEasedMoveEndsItAtOnceAndReportsOnce) {
  engine::World w;
  engine::GameObject* o = w.createObject("Target");
  auto ease = CEaseElastic::EaseWith(CMoveTo::Move(&o->transform(), {0, 0, 6}, 1), EaseType::EaseOut);
  int done = 0;
  ease->InternalCallBack([&](CAction&) { ++done; });
  ease->runAction();
  ease->Update(0.1f);
  ease->skipAction();
  EXPECT_EQ(o->transform().localPosition(), engine::Vec3(0, 0, 6));
  EXPECT_EQ(done, 1);
  ease->Update(0.1f);
  EXPECT_EQ(o->transform().localPosition(), engine::Vec3(0, 0, 6));
  EXPECT_EQ(done, 1);
}

// The skip has to pass through the ease and the spawn to children at different stages: the move is
// a quarter done and the scale half done. Both must land on their targets with a single report.
TEST(Ease, SkippingAnEasedSpawnBringsEveryChildToItsEnd) {
  engine::World w;
  engine::GameObject* a = w.createObject("A");
  engine::GameObject* b = w.createObject("B");
  auto ease =
      CEaseWRTCurve::EaseWith(CSpawnAction::SpawnWithActions({CMoveTo::Move(&a->transform(), {1, 0, 0}, 1),
                                                              CScaleTo::Scale(&b->transform(), {2, 2, 2}, 0.5f)}),
                              squareCurve());
  int done = 0;
  ease->InternalCallBack([&](CAction&) { ++done; });
  ease->runAction();
  ease->Update(0.25f);
  ease->skipAction();
  EXPECT_EQ(a->transform().localPosition(), engine::Vec3(1, 0, 0));
  EXPECT_EQ(b->transform().localScale(), engine::Vec3(2, 2, 2));
  EXPECT_EQ(done, 1);
}

TEST(Ease, ZeroDurationAndMissingInnerAction) {
  // A formula ease of no duration ends at once and applies the inner action's end directly.
  auto p = Probe::Make(0);
  auto cubic = CEaseCubic::EaseWith(p, EaseType::EaseIn);
  int done = 0;
  cubic->InternalCallBack([&](CAction&) { ++done; });
  cubic->runAction();
  // The single value 1 comes from runAction itself, as no step is ever given.
  EXPECT_EQ(p->applied, (std::vector<float>{1}));
  EXPECT_EQ(done, 1);
  // The linear and curve eases leave it to the inner action, which completes when run.
  auto q = Probe::Make(0);
  auto none = CEaseNone::EaseWith(q);
  int noneDone = 0;
  none->InternalCallBack([&](CAction&) { ++noneDone; });
  none->runAction();
  EXPECT_EQ(q->applied, (std::vector<float>{1}));
  EXPECT_EQ(noneDone, 1);
  // Without an inner action nothing runs and nothing completes.
  for (CEaseActionPtr empty :
       std::vector<CEaseActionPtr>{CEaseNone::EaseWith(nullptr), CEaseCubic::EaseWith(nullptr, EaseType::EaseIn)}) {
    // A missing inner action differs from one of zero duration: the completion hook is not called
    // at all, so nothing should wait on it. A later step must be harmless too.
    int emptyDone = 0;
    empty->InternalCallBack([&](CAction&) { ++emptyDone; });
    empty->runAction();
    empty->Update(5);
    EXPECT_EQ(empty->State(), ActionState::ActionNotRunning);
    EXPECT_EQ(emptyDone, 0);
  }
}

TEST(Ease, PausedEaseStopsForwardingSteps) {
  auto p = Probe::Make(1);
  auto ease = CEaseNone::EaseWith(p);
  ease->runAction();
  ease->Update(0.25f);
  ease->pauseAction();
  ease->Update(0.25f);
  EXPECT_EQ(p->applied.size(), 1u);
  // Unlike a sequence, which pauses its current child, a paused ease leaves the inner action in
  // ActionRun and merely holds back the steps. Something else that steps the inner action would
  // still advance it.
  EXPECT_EQ(p->State(), ActionState::ActionRun);
  ease->resumeAction();
  ease->Update(0.25f);
  // The step given during the pause is lost, so the value goes from 0.25 to 0.5 and not to 0.75.
  EXPECT_EQ(p->applied, (std::vector<float>{0.25f, 0.5f}));
}

// The ease holds its own copy of the duration, so a later change to the inner action goes
// unnoticed until setInnerAction is called again, even with the same action.
TEST(Ease, DurationIsCopiedFromTheInnerActionAtCreation) {
  auto p = Probe::Make(0.4f);
  auto ease = CEaseExponential::EaseWith(p, EaseType::EaseOut);
  EXPECT_FLOAT_EQ(ease->_Duration, 0.4f);
  p->_Duration = 3;
  EXPECT_FLOAT_EQ(ease->_Duration, 0.4f);
  ease->setInnerAction(p);
  EXPECT_FLOAT_EQ(ease->_Duration, 3.0f);
}
