/*
 * Steps a GUI world frame by frame and checks components that change an object over time from a
 * curve. One kind applies the sampled curve to a property such as scale, fill or colour; the other
 * moves an object between target points at the speed its curve gives. A test adds the component,
 * fills in its fields before the next frame runs, then reads the result from the object itself.
 * AnimationStateController::_TimeScale is shared by all tests: at 0 it freezes the curve
 * animations but not the movers, so a test that changes it must set it back to 1.
 */
#include "tests/gui/gui_fixture.h"

#include "gui/curve_animations.h"

#include <algorithm>

namespace guitest {
namespace {

// 0 -> 0.2 -> 0 over 0.5 s.
Curve pulse() { return Curve({{0, 0, 0, 0}, {0.25f, 0.2f, 0, 0}, {0.5f, 0, 0, 0}}); }

// The bounds start inverted, so the first sample replaces both.
struct Extent {
  float lo = 1e9f, hi = -1e9f;
};

TEST_F(GuiWorld, UiCurveAnimationPulsesFromWhereItStarts) {
  GameObject* e = element("Coin", nullptr, false);
  auto* a = e->addComponent<AnimationWithCurves_UI>();
  a->_ModifyProperty = eProperty_UI::Scale;
  a->_Xcurve = a->_Ycurve = a->_Zcurve = pulse();
  // Frames of 0.05 s sample the curve's peak at 0.25 s exactly.
  auto run = [&](int n) {
    Extent x;
    for (int i = 0; i < n; ++i) {
      frames(1, 0.05f);
      float s = e->transform().localScale().x;
      x.lo = std::min(x.lo, s);
      x.hi = std::max(x.hi, s);
    }
    return x;
  };
  // Ten frames cover the whole 0.5 s pulse, which peaks at 1 + 0.2 and ends back at the starting
  // scale.
  Extent first = run(10);
  EXPECT_NEAR(first.hi, 1.2f, 1e-4f);
  EXPECT_NEAR(e->transform().localScale().x, 1.0f, 1e-4f);
  // Started again while at 1.1: the pulse adds to that.
  e->transform().setLocalScale({1.1f, 1.1f, 1.1f});
  a->Animate();
  Extent second = run(10);
  EXPECT_NEAR(second.hi, 1.3f, 1e-4f);
  // A low of 1.1 shows that the new start value is the base; with the first run's base the scale
  // would have dropped towards 1.0.
  EXPECT_NEAR(second.lo, 1.1f, 1e-4f);

  // Stopping keeps the look; starting later plays from time 0 again.
  a->Animate();
  // After 0.1 s the pulse is still rising, so the scale being held differs from the resting one.
  frames(5, 0.02f);
  a->StopAnimating();
  float held = e->transform().localScale().x;
  frames(10, 0.02f);
  EXPECT_EQ(e->transform().localScale().x, held);
  // Stopping rewinds the curve's time although the scale stays where it was.
  EXPECT_EQ(a->CurveTime(), 0);
  a->Animate();
  frames(1, 0.02f);
  EXPECT_NEAR(a->CurveTime(), 0.02f, 1e-6f);
}

TEST_F(GuiWorld, UiCurveAnimationDrivesImageProperties) {
  struct Case {
    eProperty_UI prop;
    std::function<float(GameObject*)> read;
    float expectedAtQuarter;  // after 0.25 s, with initial values fill 0.5, colour white
  };
  // Fill and position add the curve to the start value, 0.5 + 0.2 and 10 + 0.2. Alpha and colour
  // take the curve's value itself, so white goes to 0.2 and not to 1.2.
  const Case cases[] = {
      {eProperty_UI::FillAmount, [](GameObject* o) { return o->getComponent<Image>()->fillAmount(); }, 0.7f},
      {eProperty_UI::Alpha, [](GameObject* o) { return o->getComponent<Image>()->color.a; }, 0.2f},
      {eProperty_UI::color, [](GameObject* o) { return o->getComponent<Image>()->color.r; }, 0.2f},
      {eProperty_UI::Position, [](GameObject* o) { return o->getComponent<RectTransform>()->anchoredPosition().x; }, 10.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.prop));
    GameObject* e = element("Bar", nullptr, false);
    e->getComponent<Image>()->setFillAmount(0.5f);
    e->getComponent<RectTransform>()->setAnchoredPosition({10, 0});
    auto* a = e->addComponent<AnimationWithCurves_UI>();
    a->_ModifyProperty = c.prop;
    a->_Xcurve = a->_Ycurve = a->_Zcurve = pulse();
    frames(13, 0.02f);  // the start frame counts its own time: 13 frames reach 0.26 s
    // The sample lies just past the peak at 0.25 s, where the curve has barely dropped, hence the
    // wider tolerance.
    EXPECT_NEAR(c.read(e), c.expectedAtQuarter, 2e-3f);
    world.destroy(e);
    // One more frame lets the destroyed object go before the next case creates its own.
    frames(1);
  }
}

TEST_F(GuiWorld, SelfStartHappensOnceAndTimeScaleFreezesCurves) {
  GameObject* e = element("Arrow", nullptr, false);
  auto* a = e->addComponent<AnimationWithCurves>();
  a->_ModifyProperty = eProperty::Scale;
  // The curve lasts 10 s, so the animation cannot simply run out during this test.
  a->_Xcurve = Curve::linear(0, 0, 10, 10);
  frames(5, 0.02f);
  EXPECT_TRUE(a->IsAnimating());
  EXPECT_NEAR(a->CurveTime(), 0.1f, 1e-5f);
  // Switching the object off ends the running animation and rewinds it, and switching it on again
  // does not repeat the self start. An explicit Animate still works afterwards.
  e->setActive(false);
  e->setActive(true);
  frames(5, 0.02f);
  EXPECT_FALSE(a->IsAnimating()) << "no second self start";
  EXPECT_EQ(a->CurveTime(), 0);

  a->Animate();
  frames(1, 0.02f);
  AnimationStateController::_TimeScale = 0;
  float frozen = e->transform().localScale().x;
  frames(10, 0.02f);
  EXPECT_EQ(e->transform().localScale().x, frozen);
  AnimationStateController::_TimeScale = 1;
}

// Records the order in which a MoveAroundUI reaches its targets.
std::vector<int> visits(GuiWorld& w, std::function<void(MoveAroundUI&)> setup, int frameCount, World& world,
                        GameObject* canvas) {
  // A triangle, so that no leg passes over another target.
  const Vec2 at[] = {{0, 0}, {100, 0}, {100, 100}};
  std::vector<GameObject*> points;
  for (int i = 0; i < 3; ++i) {
    GameObject* p = world.createObject("P" + std::to_string(i), canvas);
    p->addComponent<RectTransform>()->setAnchoredPosition(at[i]);
    points.push_back(p);
  }
  GameObject* mover = world.createObject("Mover", canvas);
  mover->addComponent<RectTransform>();
  auto* m = mover->addComponent<MoveAroundUI>();
  for (GameObject* p : points) m->_TargetPoints.emplace_back(p);
  m->_SpeedCurve = Curve::constant(0, 1, 2500);  // 50 units per frame at 0.02 s
  // The setup runs before the first step, so the travel mode is in place when the mover starts.
  setup(*m);
  std::vector<int> order;
  for (int f = 0; f < frameCount; ++f) {
    world.step(0.02f);
    Vec2 pos = mover->getComponent<RectTransform>()->anchoredPosition();
    // A target counts when the mover stands on it, not when it passes near, and resting there for
    // several frames adds one entry. The steps of 50 must therefore end exactly on the target,
    // even on the diagonal leg of about 141.
    for (int i = 0; i < 3; ++i)
      if (glm::length(pos - at[i]) < 1e-3f && (order.empty() || order.back() != i)) order.push_back(i);
  }
  (void)w;
  world.destroy(mover);
  for (GameObject* p : points) world.destroy(p);
  world.step(0.02f);
  return order;
}

TEST_F(GuiWorld, MoveAroundUiVisitingOrders) {
  struct Case {
    const char* what;
    std::function<void(MoveAroundUI&)> setup;
    std::vector<int> order;
  };
  // From the last target, ping-pong turns back through 1, while loop goes straight to 0 along the
  // diagonal.
  const Case cases[] = {
      {"ping-pong", [](MoveAroundUI& m) { m._PingPong = true; }, {0, 1, 2, 1, 0, 1, 2}},
      {"loop", [](MoveAroundUI& m) { m._Loop = true; }, {0, 1, 2, 0, 1, 2}},
      {"one way: stops at the last target", [](MoveAroundUI&) {}, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // 40 frames: legs of 100 (or 141) take 2 (or 3) frames, plus the frame that picks the next target.
    std::vector<int> got = visits(*this, c.setup, 40, world, canvasObj);
    // The length is checked first because resize would pad a short list with zeros. The repeating
    // modes go on past the listed order, so the surplus is cut off.
    ASSERT_GE(got.size(), c.order.size());
    got.resize(c.order.size());
    EXPECT_EQ(got, c.order);
  }
}

TEST_F(GuiWorld, MoveAroundUiEndsItsOneWayJourneyAndIgnoresTheCurveTimeScale) {
  GameObject* a = world.createObject("A", canvasObj);
  a->addComponent<RectTransform>()->setAnchoredPosition({0, 0});
  GameObject* b = world.createObject("B", canvasObj);
  b->addComponent<RectTransform>()->setAnchoredPosition({0, 300});
  GameObject* mover = world.createObject("Mover", canvasObj);
  // The mover is placed away from both targets, so standing at the origin after one frame proves
  // that it was put on target 0.
  mover->addComponent<RectTransform>()->setAnchoredPosition({500, 500});
  auto* m = mover->addComponent<MoveAroundUI>();
  m->_TargetPoints = {ObjectRef(a), ObjectRef(b)};
  m->_SpeedCurve = Curve::constant(0, 1, 500);  // 10 units per frame
  AnimationStateController::_TimeScale = 0;
  frames(1, 0.02f);
  EXPECT_EQ(mover->getComponent<RectTransform>()->anchoredPosition(), Vec2(0, 0)) << "starts on target 0";
  frames(10, 0.02f);  // the first frame picked target 1; these ten each move 10
  EXPECT_NEAR(mover->getComponent<RectTransform>()->anchoredPosition().y, 100, 1e-3f) << "moving though curves are frozen";
  AnimationStateController::_TimeScale = 1;
  // The remaining 200 units need 20 frames at 10 each; the spare ones show that the mover stays on
  // the last target.
  frames(40, 0.02f);
  EXPECT_EQ(mover->getComponent<RectTransform>()->anchoredPosition(), Vec2(0, 300));
  EXPECT_FALSE(m->IsMoving());
  // The index stays on the last target once the journey is over, neither wrapping to 0 nor running
  // past the end.
  EXPECT_EQ(m->CurrentTarget(), 1);
}

}  // namespace
}  // namespace guitest
