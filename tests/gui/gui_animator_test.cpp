/*
 * Runs GUIAnimator on elements of a live World and pins down how many frames an animation takes,
 * when its callback comes and what look it leaves. The animation tests take currentLook, change
 * some fields, store the result with addState and then call AnimateToState by type, so a state
 * must be stored before it can be requested. Nothing moves until frames or framesUntil steps the
 * world, but a request with no delay and nothing to change completes inside the call. Expected
 * counts rest on 0.02 s of progress a frame: 0.5 s means steps of 0.04, so 25 frames.
 */
#include "tests/gui/gui_fixture.h"

#include <cmath>
#include <optional>

namespace guitest {
namespace {

// One row of the frame count table: how the stored state differs from the element's look, how the
// request is made, and the exact frame on which the callback must come.
struct FrameCase {
  // Shown by SCOPED_TRACE on a failure, and also read by the test body: a label beginning with
  // "-90" makes the element start at 270 degrees, so rewording that row changes its setup.
  const char* what;
  // Changes the target look relative to the element's current one.
  std::function<void(GUIAnimationState&)> target;
  // Replaces the state's own delay with a wait of one frame. The row with a delay of 2 completes
  // on frame 1, and the 1 s scale row needs 1 + 51 = 52 in spite of its 0.5 s delay.
  bool immediate;
  // Delay frames plus animation steps, both counted alike: 0.1 s takes 6 frames, 0.3 s takes 16,
  // 0.5 s takes 25 and 1 s takes 51. So 0.1 s of delay before 0.5 s gives 6 + 25 = 31, and 0.3 s
  // before 0.1 s gives 16 + 6 = 22.
  int completesOnFrame;  // 0: before AnimateToState returns
  // Checks the element after completion.
  std::function<void(GameObject*)> check;
};

TEST_F(GuiWorld, AnimatorFrameCountsFollowDelayTimeAndTheImmediateFlag) {
  // Some rows sit on either side of a change threshold: a squared position offset of 0.0009 counts
  // as no change and 0.001024 as a change. An ignored difference leaves the property as it was and
  // does not snap it to the target, which is why those checks expect 0 and 1.0. A delay is waited
  // out even if nothing differs.
  const FrameCase cases[] = {
      {"nothing differs, delay 0.3", [](GUIAnimationState& s) { s._Delay = 0.3f; }, false, 16,
       [](GameObject* o) { EXPECT_EQ(o->getComponent<RectTransform>()->anchoredPosition3D(), Vec3(0)); }},
      {"nothing differs, no delay", [](GUIAnimationState&) {}, false, 0, nullptr},
      {"nothing differs, immediate", [](GUIAnimationState& s) { s._Delay = 2; }, true, 1, nullptr},
      {"a move over 0.5 s", [](GUIAnimationState& s) { s._Position = {200, 0, 0}; s._AnimationTime = 0.5f; }, false, 25,
       [](GameObject* o) { EXPECT_EQ(o->getComponent<RectTransform>()->anchoredPosition3D(), Vec3(200, 0, 0)); }},
      {"1 s, immediate: one frame of wait, then 51", [](GUIAnimationState& s) { s._Scale = {2, 2, 1}; s._Delay = 0.5f; },
       true, 52, [](GameObject* o) { EXPECT_EQ(o->transform().localScale(), Vec3(2, 2, 1)); }},
      {"0.1 s delay, then 0.5 s", [](GUIAnimationState& s) { s._Size = {300, 50}; s._AnimationTime = 0.5f; s._Delay = 0.1f; },
       false, 31, [](GameObject* o) { EXPECT_EQ(o->getComponent<RectTransform>()->sizeDelta(), Vec2(300, 50)); }},
      {"0.3 s delay, then 0.1 s of anchors and pivot",
       [](GUIAnimationState& s) { s._AnchorMin = {0, 0}; s._AnchorMax = {1, 1}; s._Pivot = {0, 1}; s._AnimationTime = 0.1f; s._Delay = 0.3f; },
       false, 22,
       [](GameObject* o) {
         auto* rt = o->getComponent<RectTransform>();
         EXPECT_EQ(rt->anchorMax(), Vec2(1, 1));
         EXPECT_EQ(rt->pivot(), Vec2(0, 1));
       }},
      {"0.01 s rotation", [](GUIAnimationState& s) { s._Rotation = {0, 0, 90}; s._AnimationTime = 0.01f; }, false, 1,
       [](GameObject* o) { EXPECT_NEAR(o->transform().eulerAngles().z, 90, 1e-3f); }},
      {"alpha 1 -> 0.98 is below the threshold", [](GUIAnimationState& s) { s._Color.a = 0.98f; }, false, 0,
       [](GameObject* o) { EXPECT_EQ(o->getComponent<Image>()->color.a, 1.0f); }},
      {"alpha 1 -> 0.9 animates", [](GUIAnimationState& s) { s._Color.a = 0.9f; s._AnimationTime = 0.3f; }, false, 16,
       [](GameObject* o) { EXPECT_FLOAT_EQ(o->getComponent<Image>()->color.a, 0.9f); }},
      {"a position off by 0.03 (0.0009 squared) stays", [](GUIAnimationState& s) { s._Position = {0.03f, 0, 0}; }, false, 0,
       [](GameObject* o) { EXPECT_EQ(o->getComponent<RectTransform>()->anchoredPosition3D().x, 0.0f); }},
      {"a position off by 0.032 (0.001 squared) moves", [](GUIAnimationState& s) { s._Position = {0.032f, 0, 0}; s._AnimationTime = 0.02f; },
       false, 1, [](GameObject* o) { EXPECT_FLOAT_EQ(o->getComponent<RectTransform>()->anchoredPosition3D().x, 0.032f); }},
      {"-90 degrees is the look of 270", [](GUIAnimationState& s) { s._Rotation = {0, 0, -90}; }, false, 0, nullptr},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* e = element("Item");
    // The element stands at 270 while the target asks for -90, so comparing the plain numbers
    // would see a difference of 360. Completion on frame 0 requires that angles are compared by
    // the orientation they describe.
    if (std::string(c.what).rfind("-90", 0) == 0) e->transform().setEulerAngles({0, 0, 270});
    GUIAnimationState s = currentLook(e, eAnimatedStateType::PTPostEnter);
    c.target(s);
    // addState stores a copy, so the target function has to have edited s before this.
    addState(e, s);
    int calls = 0;
    bool started = e->getComponent<GUIAnimator>()->AnimateToState(eAnimatedStateType::PTPostEnter, [&] { ++calls; }, c.immediate);
    // True is expected even where the animation has already completed and called back by now.
    EXPECT_TRUE(started);
    // Gives 0 if the callback ran inside AnimateToState, and -1 if it has not come after 200
    // frames, which matches no row.
    int frame = framesUntil([&] { return calls > 0; }, 200);
    EXPECT_EQ(frame, c.completesOnFrame);
    // Leaves time for a repeated callback to show up before the count is compared.
    frames(3);
    EXPECT_EQ(calls, 1) << "one completion";
    if (c.check) c.check(e);
    world.destroy(e);
    frames(1);
  }
}

TEST_F(GuiWorld, AnimatorFrameCountsDoNotDependOnTheFrameRate) {
  // 1 s takes 51 frames at all three rates, because progress advances per frame and not by dt. In
  // real time that is 1.7 s at 30 frames a second and about 0.35 s at 144.
  for (float dt : {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f}) {
    SCOPED_TRACE(dt);
    GameObject* e = element("Item");
    GUIAnimationState s = currentLook(e, eAnimatedStateType::ExtraState1);
    s._Position = {0, 300, 0};
    addState(e, s);
    bool done = false;
    e->getComponent<GUIAnimator>()->AnimateToState(eAnimatedStateType::ExtraState1, [&] { done = true; }, false);
    EXPECT_EQ(framesUntil([&] { return done; }, 200, dt), 51);
    world.destroy(e);
    frames(1);
  }
}

TEST_F(GuiWorld, AnimatorCurveShapesEveryPropertyAndAnUnknownStateStartsNothing) {
  GameObject* e = element("Item");
  GUIAnimationState s = currentLook(e, eAnimatedStateType::PTPostExit);
  s._Position = {100, 0, 0};
  s._Color = Color(1, 0, 0, 1);
  s._AnimationTime = 0.5f;
  // Overshoots to 1.5 at the middle and ends at 1.
  s._Curve = Curve({{0, 0, 0, 0}, {0.5f, 1.5f, 0, 0}, {1, 1, 0, 0}});
  addState(e, s);
  auto* animator = e->getComponent<GUIAnimator>();
  bool called = false;
  // LSPostExit was not added to the element, so the request returns false and drops the callback.
  // A caller that waits for the callback has to look at the return value first.
  EXPECT_FALSE(animator->AnimateToState(eAnimatedStateType::LSPostExit, [&] { called = true; }, false));
  frames(100);
  EXPECT_FALSE(called) << "no state, no callback";
  int done = 0;
  EXPECT_TRUE(animator->AnimateToState(eAnimatedStateType::PTPostExit, [&] { ++done; }, false));
  float peak = 0;
  // 0.5 s is 25 steps of 0.04, so progress passes 0.48 and 0.52 but not 0.5 itself. The largest x
  // can fall slightly short of 150, hence the tolerance of 1.
  for (int i = 0; i < 25; ++i) {
    frames(1);
    peak = std::max(peak, e->getComponent<RectTransform>()->anchoredPosition().x);
  }
  EXPECT_NEAR(peak, 150, 1.0f);
  EXPECT_EQ(done, 1);
  // Compared without a tolerance: the last step must land on the target itself, with nothing left
  // of the overshoot.
  EXPECT_EQ(e->getComponent<RectTransform>()->anchoredPosition().x, 100);
  EXPECT_EQ(e->getComponent<Image>()->color, Color(1, 0, 0, 1));
}

TEST_F(GuiWorld, ASecondRequestStopsTheFirstWhereItIs) {
  GameObject* e = element("Item");
  GUIAnimationState a = currentLook(e, eAnimatedStateType::PTPostEnter);
  a._Position = {100, 0, 0};
  GUIAnimationState b = currentLook(e, eAnimatedStateType::PTPostExit);
  b._Position = {0, 100, 0};
  b._AnimationTime = 0.5f;
  addState(e, a);
  addState(e, b);
  auto* animator = e->getComponent<GUIAnimator>();
  int first = 0, second = 0;
  animator->AnimateToState(eAnimatedStateType::PTPostEnter, [&] { ++first; }, false);
  // 10 steps of 0.02 bring x to about 20 of 100, inside the bounds checked below and far from the
  // end on frame 51.
  frames(10);
  Vec2 mid = e->getComponent<RectTransform>()->anchoredPosition();
  EXPECT_GT(mid.x, 10);
  EXPECT_LT(mid.x, 90);
  animator->AnimateToState(eAnimatedStateType::PTPostExit, [&] { ++second; }, false);
  frames(1);
  // With mid.x at 20, one step leaves 20 * 0.96 = 19.2 in x and 100 * 0.04 = 4 in y. Starting from
  // the first animation's origin or its end would give an x of 0 or 96 instead.
  Vec2 next = e->getComponent<RectTransform>()->anchoredPosition();
  // One step of 0.04 towards (0, 100) from where the first left it.
  EXPECT_NEAR(next.x, mid.x * (1 - 0.04f), 1e-3f);
  EXPECT_NEAR(next.y, 4, 1e-3f);
  frames(60);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(e->getComponent<RectTransform>()->anchoredPosition(), Vec2(0, 100));
}

TEST_F(GuiWorld, ACompletionCanChainTheNextAnimationOnTheSameElement) {
  GameObject* e = element("Item");
  GUIAnimationState a = currentLook(e, eAnimatedStateType::ExtraState1);
  a._Position = {50, 0, 0};
  a._AnimationTime = 0.1f;
  GUIAnimationState b = a;
  b._AnimatedStateType = eAnimatedStateType::ExtraState2;
  b._Position = {50, 50, 0};
  addState(e, a);
  addState(e, b);
  auto* animator = e->getComponent<GUIAnimator>();
  bool chained = false;
  animator->AnimateToState(eAnimatedStateType::ExtraState1, [&] {
    // Runs inside the completion of the first animation, so the animator must already accept a new
    // request at that point, and finishing the first must not stop the second.
    animator->AnimateToState(eAnimatedStateType::ExtraState2, [&] { chained = true; }, false);
  }, false);
  // 6 frames for each 0.1 s animation, with no idle frame between them.
  EXPECT_EQ(framesUntil([&] { return chained; }), 12);
  EXPECT_EQ(e->getComponent<RectTransform>()->anchoredPosition(), Vec2(50, 50));
}

TEST_F(GuiWorld, DestroyingTheElementStopsItsAnimation) {
  GameObject* e = element("Item");
  GUIAnimationState s = currentLook(e, eAnimatedStateType::PTPostEnter);
  s._Position = {100, 0, 0};
  addState(e, s);
  bool called = false;
  e->getComponent<GUIAnimator>()->AnimateToState(eAnimatedStateType::PTPostEnter, [&] { called = true; }, false);
  frames(5);
  world.destroy(e);
  // More than the 46 frames that were left of the 51, so a surviving animation would have called
  // back by now.
  frames(80);
  EXPECT_FALSE(called);
  EXPECT_EQ(world.findIncludingInactive("Action Set"), nullptr) << "its runner went with it";
}

TEST_F(GuiWorld, RecordingAndApplyingStates) {
  GameObject* e = element("Item");
  auto* rt = e->getComponent<RectTransform>();
  auto* animator = e->getComponent<GUIAnimator>();
  rt->setAnchoredPosition3D({10, 20, 30});
  rt->setSizeDelta({40, 50});
  rt->setAnchors({0.1f, 0.2f}, {0.3f, 0.4f});
  rt->setPivot({0, 1});
  rt->setEulerAngles({0, 0, 45});
  rt->setLocalScale({2, 3, 1});
  e->getComponent<Image>()->color = Color(0.5f, 0.25f, 1, 0.75f);
  animator->SetAnimationStateWithType(eAnimatedStateType::PTPostExit);
  ASSERT_EQ(animator->_GUIAnimationState.size(), 1u);
  // A reference into the vector. Recording another type below adds an entry and may move the
  // storage, so s must not be read after that.
  const GUIAnimationState& s = animator->_GUIAnimationState[0];
  EXPECT_EQ(s._AnimatedStateType, eAnimatedStateType::PTPostExit);
  EXPECT_EQ(s._Position, Vec3(10, 20, 30));
  EXPECT_EQ(s._Size, Vec2(40, 50));
  EXPECT_EQ(s._AnchorMin, Vec2(0.1f, 0.2f));
  EXPECT_EQ(s._AnchorMax, Vec2(0.3f, 0.4f));
  EXPECT_EQ(s._Pivot, Vec2(0, 1));
  EXPECT_NEAR(s._Rotation.z, 45, 1e-3f);
  EXPECT_EQ(s._Scale, Vec3(2, 3, 1));
  EXPECT_EQ(s._Color, Color(0.5f, 0.25f, 1, 0.75f));
  EXPECT_EQ(s._AnimationTime, 1);
  EXPECT_EQ(s._Delay, 0);
  EXPECT_EQ(s._Curve.evaluate(0.25f), 0.25f) << "linear curve";
  EXPECT_TRUE(animator->_EditorStateExisting);

  // Recording again updates the same state; loading puts everything back at once.
  rt->setAnchoredPosition3D({0, 0, 0});
  // PTPreEnter has no entry yet, so this adds one and the size goes from 1 to 2. The PTPostExit
  // entry keeps its (10, 20, 30), which the load below brings back.
  animator->SetAnimationStateWithType(eAnimatedStateType::PTPreEnter);
  EXPECT_EQ(animator->_GUIAnimationState.size(), 2u);
  animator->LoadAnimationStateWithType(eAnimatedStateType::PTPostExit);
  EXPECT_EQ(rt->anchoredPosition3D(), Vec3(10, 20, 30));
  EXPECT_EQ(animator->_EditorCurrentAnimationState, eAnimatedStateType::PTPostExit);

  animator->RemoveAnimationState(eAnimatedStateType::PTPostExit);
  EXPECT_EQ(animator->GetAnimationStateWithType(eAnimatedStateType::PTPostExit), nullptr);
  EXPECT_FALSE(animator->_EditorStateExisting);
  // A duplicated name: the later entry wins.
  GUIAnimationState dup = currentLook(e, eAnimatedStateType::PTPreEnter);
  dup._Delay = 7;
  // Pushes straight into the vector, which leaves two PTPreEnter entries: the recorded one and
  // this one with a delay of 7.
  addState(e, dup);
  EXPECT_EQ(animator->GetAnimationStateWithType(eAnimatedStateType::PTPreEnter)->_Delay, 7);
  animator->ClearAllAnimationState();
  EXPECT_TRUE(animator->_GUIAnimationState.empty());
}

}  // namespace
}  // namespace guitest
