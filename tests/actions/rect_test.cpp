// Rect-transform and UI image colour actions, and an animated element's action tree stepped
// through the engine's frames.
#include "probe.h"

#include "actions/action_set.h"
#include "actions/composite.h"
#include "actions/ease.h"
#include "actions/image_color.h"
#include "actions/rect_actions.h"
#include "actions/timing.h"

#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace QMFramework::CAction;
using engine::Vec2;
using engine::Vec3;
using hvtest::stepsUntilDone;

namespace {

// Runs rect-transform and image colour actions on real engine components and compares the result
// partway and at the end. Tests start an action with runAction, which must come before the steps,
// then advance it with Update or stepsUntilDone and read the component back. The last test hands a
// whole tree to a runner instead and steps the world, counting frames until the delegate fires.
// The element's members depend on their order: the world creates the object and the object creates
// the rect transform, so each must be declared after the one it uses.
struct Element {
  engine::World w;
  engine::GameObject* o = w.createObject("Element");
  engine::RectTransform* rt = o->addComponent<engine::RectTransform>();
};

// The tolerance applies to each component separately and includes the bound itself. It is needed
// where an expected value such as 0.1 has no exact float form.
bool near2(Vec2 a, Vec2 b, float tol = 1e-5f) { return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol; }

}  // namespace

TEST(RectActions, PivotPassesTheMidpointWhateverTheSize) {
  // The zero size would expose pivot arithmetic that divides by the size.
  for (Vec2 size : {Vec2(100, 100), Vec2(720, 40), Vec2(0, 0)}) {
    Element e;
    e.rt->setSizeDelta(size);
    e.rt->setPivot({0.5f, 0.5f});
    auto pivot = CRTPivotTo::ChangePivotTo(e.rt, {0, 1}, 1);
    pivot->runAction();
    pivot->Update(0.5f);
    // Halfway from 0.5 to 0 is 0.25, and halfway from 0.5 to 1 is 0.75.
    EXPECT_TRUE(near2(e.rt->pivot(), {0.25f, 0.75f})) << size.x << " x " << size.y;
    stepsUntilDone(*pivot, 0.5f);
    EXPECT_EQ(e.rt->pivot(), Vec2(0, 1));
    EXPECT_EQ(e.rt->sizeDelta(), size);
  }
}

TEST(RectActions, AnchorsMoveTogetherAsFourFloats) {
  struct Case {
    float duration;
    float step;
    Vec2 min, max;  // after one step
  };
  // From (0, 0)-(1, 1) to (0.2, 0.4)-(0.6, 0.8).
  const Case cases[] = {{1, 0.5f, {0.1f, 0.2f}, {0.8f, 0.9f}},
                        {1, 0.25f, {0.05f, 0.1f}, {0.9f, 0.95f}},
                        {0, 0, {0.2f, 0.4f}, {0.6f, 0.8f}}};  // no duration: at once, when run
  // In the 0.25 row the minimum has gone a quarter of the way, 0.2 * 0.25 = 0.05, and the maximum
  // has come down by 0.4 * 0.25 to 0.9.
  for (const Case& c : cases) {
    Element e;
    e.rt->setAnchors({0, 0}, {1, 1});
    auto anchors = CRTAnchorTo::ChangeAnchorTo(e.rt, {0.2f, 0.4f}, {0.6f, 0.8f}, c.duration);
    anchors->runAction();
    // The row without a duration has already finished inside runAction, so its end values are
    // checked with no Update at all.
    if (c.step > 0) anchors->Update(c.step);
    EXPECT_TRUE(near2(e.rt->anchorMin(), c.min)) << c.duration << " / " << c.step;
    EXPECT_TRUE(near2(e.rt->anchorMax(), c.max)) << c.duration << " / " << c.step;
  }
}

TEST(RectActions, PositionSizeRotationAndScale) {
  Element e;
  e.rt->setAnchoredPosition3D({10, 20, 0});
  e.rt->setSizeDelta({100, 50});
  auto spawn = CSpawnAction::SpawnWithActions({
      CRTMoveTo::MoveTo(e.rt, {30, -20, 4}, 1),
      CRTChangeSizeTo::ChangeSizeTo(e.rt, {200, 0}, 1),
      CRTRotateTo::Rotate(e.rt, {0, 0, 270}, 1),
      CRTScaleTo::ScaleTo(e.rt, {2, 0.5f, 1}, 1),
  });
  spawn->runAction();
  spawn->Update(0.5f);
  // Per component at half time: 10 + 20 / 2 = 20, 20 - 40 / 2 = 0 and 0 + 4 / 2 = 2.
  EXPECT_EQ(e.rt->anchoredPosition3D(), Vec3(20, 0, 2));
  EXPECT_EQ(e.rt->sizeDelta(), Vec2(150, 25));
  EXPECT_EQ(e.rt->size(), Vec2(150, 25));  // point anchors: the size is the size delta
  EXPECT_NEAR(e.rt->eulerAngles().z, 135, 1e-3f);  // the long way round, not -45
  EXPECT_EQ(e.rt->localScale(), Vec3(1.5f, 0.75f, 1));
  spawn->Update(0.5f);
  // Two steps of 0.5 add up to exactly 1 in binary floating point, so the spawn ends here and not
  // one step later.
  EXPECT_EQ(spawn->State(), ActionState::ActionNotRunning);
  EXPECT_EQ(e.rt->anchoredPosition3D(), Vec3(30, -20, 4));
  EXPECT_NEAR(e.rt->eulerAngles().z, 270, 1e-3f);
  EXPECT_EQ(e.rt->localScale(), Vec3(2, 0.5f, 1));
}

TEST(RectActions, ReversesGoToTheNegatedEndValue) {
  Element e;
  auto move = CRTMoveTo::MoveTo(e.rt, {100, 0, 0}, 0.5f);
  CActionPtr back = move->reverseAction();
  EXPECT_FLOAT_EQ(back->_Duration, 0.5f);
  back->runAction();
  stepsUntilDone(*back, 0.25f);
  // The element started at 0, so a reverse that led back to the start would leave x at 0; this one
  // aims at minus the end value.
  EXPECT_EQ(e.rt->anchoredPosition3D(), Vec3(-100, 0, 0));
  // Skipping applies the end value even though the reverse was never run.
  CRTScaleTo::ScaleTo(e.rt, {2, 2, 1}, 0)->reverseAction()->skipAction();
  EXPECT_EQ(e.rt->localScale(), Vec3(-2, -2, -1));
  CRTRotateTo::Rotate(e.rt, {0, 0, 30}, 0)->reverseAction()->skipAction();
  // The reverse turns to -30 degrees, which reads back as 330.
  EXPECT_NEAR(e.rt->eulerAngles().z, 330, 1e-3f);
  // Size, pivot and anchors have the do-nothing reverse.
  CActionPtr pivotBack = CRTPivotTo::ChangePivotTo(e.rt, {1, 1}, 0.5f)->reverseAction();
  pivotBack->runAction();
  stepsUntilDone(*pivotBack, 0.5f);
  EXPECT_EQ(e.rt->pivot(), Vec2(0.5f, 0.5f));
}

TEST(RectActions, DestroyedElementIsLeftAlone) {
  Element e;
  auto move = CRTMoveTo::MoveTo(e.rt, {100, 0, 0}, 1);
  move->runAction();
  move->Update(0.25f);
  e.w.destroy(e.o);
  // Destruction takes effect in the frame step, so the world has to step before the action goes
  // on. After that the test reads the step count and leaves the element alone.
  e.w.step(0.02f);
  // A quarter of the second was used before the destruction; the other 0.75 s takes three steps.
  EXPECT_EQ(stepsUntilDone(*move, 0.25f), 3);
}

TEST(ImageColor, FadesTheImageColour) {
  engine::World w;
  auto* image = w.createObject("Image")->addComponent<engine::Image>();
  image->color = {1, 1, 1, 1};
  auto fade = CImageColorTo::ChangeColorTo(image, {1, 1, 1, 0}, 0.5f);
  fade->runAction();
  EXPECT_EQ(stepsUntilDone(*fade, 0.02f), 25);
  EXPECT_EQ(image->color, engine::Color(1, 1, 1, 0));
  auto tint = CChangeGUITextureColorTo::ChangeColor(image, {0, 0.5f, 1, 1}, 1);
  tint->runAction();
  tint->Update(0.5f);
  // The tint starts from the faded colour (1, 1, 1, 0), so green is halfway from 1 to 0.5 and
  // alpha halfway from 0 to 1.
  EXPECT_TRUE(engine::approximately(image->color, {0.5f, 0.75f, 1, 0.5f}, 1e-6f));
  EXPECT_EQ(image->tint, engine::Color::white());  // the state tint is not the animated colour
}

TEST(RectActions, AnimatedElementTreeThroughTheEngineFrames) {
  // A wait, then position, pivot and colour changes eased together, at 0.02 s per frame.
  struct Case {
    float wait;
    float time;
    int frames;
  };
  const Case cases[] = {
      {0.3f, 0.5f, 16 + 25},  // the changes start in the frame after the wait ends
      {0.01f, 0.5f, 1 + 25},
      {0, 0.5f, 25},          // a zero wait ends inside the run
      {0.3f, 1, 16 + 51},
  };
  for (const Case& c : cases) {
    engine::World w;
    engine::GameObject* o = w.createObject("Element");
    auto* rt = o->addComponent<engine::RectTransform>();
    auto* image = o->addComponent<engine::Image>();
    auto tree = CSequence::SequenceWithActions(
        {CDelayTime::Delay(c.wait),
         CEaseWRTCurve::EaseWith(CSpawnAction::SpawnWithActions({CRTMoveTo::MoveTo(rt, {0, 300, 0}, c.time),
                                                                 CRTPivotTo::ChangePivotTo(rt, {0, 0}, c.time),
                                                                 CImageColorTo::ChangeColorTo(image, {1, 1, 1, 0},
                                                                                              c.time)}),
                                 engine::Curve::linear(0, 0, 1, 1))});
    int completedAt = 0;
    int frame = 0;
    // The delegate captures the loop's counter by reference, so it stores the number of the frame
    // being stepped. Both variables must outlive the runner's last call.
    CActionSet::CreateAndRunWithMainAction(tree, [&] { completedAt = frame; },
                                           eActionUpdateMode::Update_FPSIndependant);
    // The world gets 1/60 s frames, yet the expected counts come from 0.02 s steps, because this
    // mode ignores the measured time. A completedAt of 0 means not finished yet.
    for (frame = 1; frame <= 200 && completedAt == 0; ++frame) w.step(1.0f / 60);
    EXPECT_EQ(completedAt, c.frames) << c.wait << " + " << c.time;
    EXPECT_EQ(rt->anchoredPosition3D(), Vec3(0, 300, 0));
    EXPECT_EQ(rt->pivot(), Vec2(0, 0));
    EXPECT_EQ(image->color.a, 0.0f);
  }
}
