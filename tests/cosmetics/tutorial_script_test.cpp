// The tutorial overlay through the real frame loop: what it freezes while it runs, the press
// and the four drag steps with their timing, the fresh copy at the end of every pass, the curve
// that bends with the hand, and its dismissal by a finger lift, the submit button or game over.
#include "tutorial_fixture.h"

#include "gameplay/pref_keys.h"

#include "engine/physics/physics_world.h"
#include "engine/scene3d/camera.h"
#include "engine/scene3d/screen.h"
#include "engine/ui/ui_template.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace {

using tutorialtest::TutorialWorld;
using Step = TutorialScript::eLessonTypes;
namespace State = TutorialGameState;

TEST_F(TutorialWorld, StartFreezesPlayHidesTheDotsAndShowsTheOpenHand) {
  TutorialScript* t = Open();
  ASSERT_TRUE(t);
  Frame();
  EXPECT_EQ(rec.gameState, State::None);
  EXPECT_EQ(rec.dots, std::vector<bool>({false}));
  EXPECT_EQ(rec.uiInteractions, std::vector<bool>({false}));
  EXPECT_EQ(t->meLessonTypes, Step::None);
  EXPECT_FALSE(t->_HandImg->activeSelf());
  EXPECT_FALSE(t->_HandPressImg->activeSelf());
  EXPECT_TRUE(t->_GoHandRelease->activeSelf());
  ASSERT_TRUE(t->PressTransform());
  EXPECT_EQ(&t->PressTransform()->gameObject(), t->_HandPressImg.get());
  // The curve is drawn at once: its first dot sits at the offset.
  ASSERT_FALSE(t->_PathImg.empty());
  EXPECT_TRUE(engine::approximately(Local(t->_PathImg[0]), t->mV3AddValue, 1e-3f));
  EXPECT_EQ(rec.pagesMade, 0);
}

// Times are predicted from the overlay's own layout: the ring grows from its authored scale
// towards (1, 1, 1) at 1.9 per second (so its x gains 1.9 * (1 - x0) / |(1, 1, 1) - s0| per
// second) until x reaches 0.7; then the hand covers each leg at 60 units per second, and
// every change of step takes one frame of its own.
class TutorialTiming : public TutorialWorld, public ::testing::WithParamInterface<float> {};

TEST_P(TutorialTiming, PressFourStepsAndAFreshCopyOnTime) {
  dt = GetParam();
  TutorialScript* t = Open();
  ASSERT_TRUE(t);
  engine::GameObject* first = &t->gameObject();
  const engine::Vec3 s0 = t->_HandPressImg->transform().localScale();
  const engine::Vec3 start = Local(t->_HandImg), lef = Local(t->_GoLefEnd), mid = Local(t->_GoMiddle),
                     up = Local(t->_GoUp);
  ASSERT_LT(s0.x, TutorialScript::kPressedScale);
  ASSERT_LT(start.x, lef.x);
  ASSERT_GT(lef.x, mid.x);
  ASSERT_LT(mid.y, up.y);

  const double growth = 1.9 * (1 - s0.x) / glm::length(engine::Vec3(1) - s0);
  const double pressed = 0.9 + (0.7 - s0.x) / growth;
  const double legs[4] = {glm::length(lef - start) / 60.0, glm::length(mid - lef) / 60.0,
                          glm::length(up - mid) / 60.0, glm::length(mid - up) / 60.0};
  const double slack = 2.5 * dt + 0.011;

  // The ring and the dragging hand appear once 0.9 s have passed.
  double shown = RunUntil([&] { return t->_HandImg->activeSelf(); });
  EXPECT_GE(shown, 0.9 - 1e-6);
  EXPECT_LE(shown, 0.9 + slack);
  EXPECT_FALSE(t->_GoHandRelease->activeSelf());
  EXPECT_TRUE(t->_HandPressImg->activeSelf());

  double now = shown;
  now += RunUntil([&] { return t->meLessonTypes == Step::Step1; });
  EXPECT_NEAR(now, pressed, slack);
  EXPECT_GE(t->_HandPressImg->transform().localScale().x, 0.7f);
  EXPECT_TRUE(engine::approximately(t->_V3End1, lef, 1e-4f));

  const Step order[4] = {Step::Step1, Step::Step2, Step::Step3, Step::Step4};
  for (int leg = 0; leg < 3; ++leg) {
    SCOPED_TRACE(leg);
    const Step next = order[leg + 1];
    double took = RunUntil([&] {
      // The hand never passes a way point.
      engine::Vec3 h = Local(t->_HandImg);
      if (leg == 0) {
        EXPECT_LE(h.x, lef.x + 1e-3f);
      } else if (leg == 1) {
        EXPECT_GE(h.x, mid.x - 1e-3f);
      } else {
        EXPECT_LE(h.y, up.y + 1e-3f);
      }
      return t->meLessonTypes == next;
    });
    EXPECT_NEAR(took, legs[leg] + dt, slack);
  }
  double took = RunUntil([&] { return Live().size() == 1 && Live().front() != t; });
  EXPECT_NEAR(took, legs[3] + dt, slack);

  // A fresh copy starts the lesson again from its own beginning; the old one is gone.
  EXPECT_EQ(rec.pagesMade, 1);
  TutorialScript* second = Only();
  ASSERT_TRUE(second);
  EXPECT_NE(&second->gameObject(), first);
  EXPECT_EQ(second->meLessonTypes, Step::None);
  EXPECT_TRUE(engine::approximately(Local(second->_HandImg), start, 1e-4f));
  EXPECT_TRUE(engine::approximately(second->_HandPressImg->transform().localScale(), s0, 1e-5f));
  EXPECT_TRUE(second->_GoHandRelease->activeSelf());
  // Play stayed frozen all along and nothing showed the dots.
  EXPECT_EQ(rec.gameState, State::None);
  for (bool shownDots : rec.dots) EXPECT_FALSE(shownDots);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, TutorialTiming, ::testing::Values(1.0f / 60, 1.0f / 30, 1.0f / 20));

TEST_F(TutorialWorld, LeftAloneTheLessonRepeatsInAFreshOverlayEachPass) {
  ASSERT_TRUE(Open());
  std::vector<double> replacedAt;
  TutorialScript* current = nullptr;
  for (int frame = 0; frame < 60 * 30; ++frame) {
    Frame();
    auto live = Live();
    ASSERT_EQ(live.size(), 1u) << "one overlay at a time, frame " << frame;
    if (current && live.front() != current) replacedAt.push_back(world.time().time);
    current = live.front();
  }
  ASSERT_GE(replacedAt.size(), 3u);
  EXPECT_EQ(rec.pagesMade, static_cast<int>(replacedAt.size()));
  // Every pass lasts as long as the first.
  const double pass = replacedAt[1] - replacedAt[0];
  for (size_t i = 2; i < replacedAt.size(); ++i) EXPECT_NEAR(replacedAt[i] - replacedAt[i - 1], pass, 2.5 * dt);
  EXPECT_EQ(rec.gameState, State::None);
}

struct DismissCase {
  const char* what;
  double after;      // seconds after the overlay opened
  bool submit;       // the submit button instead of a tap
  bool screenExists; // the gameplay screen is there to take input back
  int passes;        // overlays started by then (each one hides the dots and the screen's input)
};

class TutorialDismissal : public TutorialWorld, public ::testing::WithParamInterface<DismissCase> {};

TEST_P(TutorialDismissal, EndsTheOverlayAndStartsPlay) {
  const DismissCase& c = GetParam();
  rec.screenExists = c.screenExists;
  world.prefs().setInt(PrefKeys::PlayerNumb, 3);
  ASSERT_TRUE(Open());
  RunUntil([] { return false; }, c.after);
  ASSERT_TRUE(Only()) << "still running before the dismissal";
  if (c.submit) {
    world.input().pushKey(engine::Key::Submit);
    Frame();
  } else {
    Tap();
  }
  EXPECT_TRUE(Live().empty());
  Frames(3);
  EXPECT_TRUE(world.findObjectsOfType<TutorialScript>(true).empty()) << "destroyed, not replaced";
  EXPECT_EQ(rec.gameState, State::GamePlay);
  std::vector<bool> expected(static_cast<size_t>(c.passes), false);
  expected.push_back(true);
  EXPECT_EQ(rec.dots, expected);
  EXPECT_EQ(rec.perks, std::vector<int>({3}));
  if (!c.screenExists) expected.pop_back();
  EXPECT_EQ(rec.uiInteractions, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TutorialDismissal,
    ::testing::Values(DismissCase{"tap while the open hand waits", 0.3, false, true, 1},
                      DismissCase{"tap while the ring grows", 1.0, false, true, 1},
                      DismissCase{"tap during the drag", 3.5, false, true, 1},
                      DismissCase{"tap in the second pass", 9.0, false, true, 2},
                      DismissCase{"submit button", 2.0, true, true, 1},
                      DismissCase{"tap without a gameplay screen", 2.0, false, false, 1}),
    [](const ::testing::TestParamInfo<DismissCase>& p) {
      std::string n = p.param.what;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST_F(TutorialWorld, APressAloneDoesNotDismissTheLiftDoes) {
  ASSERT_TRUE(Open());
  world.input().pushPointerDown({100, 100});
  RunUntil([] { return false; }, 2.0);
  EXPECT_TRUE(Only());
  EXPECT_EQ(rec.gameState, State::None);
  world.input().pushPointerUp({100, 100});
  Frame();
  EXPECT_TRUE(Live().empty());
  EXPECT_EQ(rec.gameState, State::GamePlay);
}

TEST_F(TutorialWorld, GameOverEndsTheOverlayWithoutStartingPlay) {
  ASSERT_TRUE(Open());
  RunUntil([] { return false; }, 2.0);
  rec.gameState = State::GameOver;
  Frame();
  EXPECT_TRUE(Live().empty());
  EXPECT_EQ(rec.gameState, State::GameOver);
  EXPECT_EQ(rec.uiInteractions, std::vector<bool>({false, true}));
  EXPECT_EQ(rec.dots, std::vector<bool>({false}));
  EXPECT_TRUE(rec.perks.empty());
}

TEST_F(TutorialWorld, ALiftInTheFrameOfTheHandOverEndsTheFreshCopyToo) {
  TutorialScript* t = Open();
  ASSERT_TRUE(t);
  ASSERT_GE(RunUntil([&] { return t->meLessonTypes == Step::Step4; }), 0);
  world.input().pushPointerDown({360, 300});
  Frame();
  // Hold until the frame in which the hand reaches the middle, then lift in that frame.
  const engine::Vec3 middle = Local(t->_GoMiddle);
  while (glm::length(Local(t->_HandImg) - middle) - 60 * dt > 1e-4f) Frame();
  Frame();  // the last move lands on the middle
  ASSERT_EQ(t->meLessonTypes, Step::Step4);
  world.input().pushPointerUp({360, 300});
  Frame();
  EXPECT_EQ(rec.pagesMade, 1) << "the copy for the next pass was made";
  Frames(2);
  EXPECT_TRUE(world.findObjectsOfType<TutorialScript>(true).empty());
  EXPECT_EQ(rec.gameState, State::GamePlay);
  EXPECT_EQ(rec.dots, std::vector<bool>({false, true}));
}

struct CurveCase {
  engine::Vec3 hand;
  engine::Vec3 velocity;  // _V3CurrentVelocity
  int dot;
  engine::Vec3 expected;  // the dot's local position
};

TEST_F(TutorialWorld, TheCurveBendsWithTheHand) {
  TutorialScript* t = Open();
  ASSERT_TRUE(t);
  Frame();
  ASSERT_GE(t->_PathImg.size(), 10u);
  // Worked by hand from v = hand + (150, 158), y += x, W = v + (150, 158), t_i = |W| 0.015 i,
  // s = W t + g t^2 / 2 with g = (0, -9.81), plus the offset (-190, -100).
  const CurveCase cases[] = {
      {{-40, 0, 0}, {110, 268, 0}, 1, {1756.39f, 2814.20f, 0}},
      {{-40, 0, 0}, {110, 268, 0}, 5, {9541.97f, 8973.29f, 0}},
      {{-40, 0, 0}, {110, 268, 0}, 9, {17327.54f, 6336.01f, 0}},
      {{0, 120, 0}, {150, 428, 0}, 5, {14622.38f, 16875.86f, 0}},
      {{40, 0, 0}, {190, 348, 0}, 9, {27791.54f, 8321.22f, 0}},
  };
  for (const CurveCase& c : cases) {
    SCOPED_TRACE(c.dot);
    t->_HandImg->getComponent<engine::RectTransform>()->setLocalPosition(c.hand);
    t->DrawCurve();
    EXPECT_TRUE(engine::approximately(t->_V3CurrentVelocity, c.velocity, 1e-3f));
    engine::Vec3 got = Local(t->_PathImg[static_cast<size_t>(c.dot)]);
    EXPECT_NEAR(got.x, c.expected.x, 0.05f);
    EXPECT_NEAR(got.y, c.expected.y, 0.05f);
    EXPECT_TRUE(engine::approximately(Local(t->_PathImg[0]), t->mV3AddValue, 1e-3f));
  }
}

TEST_F(TutorialWorld, TheCurveFallsWithTheWorldsGravity) {
  engine::PhysicsWorld physics(world);
  ASSERT_TRUE(physics.setGravity({0, -20, 0}));
  TutorialScript* t = Open();
  ASSERT_TRUE(t);
  Frame();
  t->_HandImg->getComponent<engine::RectTransform>()->setLocalPosition({0, 0, 0});
  t->DrawCurve();
  engine::Vec3 got = Local(t->_PathImg[9]);
  EXPECT_NEAR(got.x, 22255.77f, 0.05f);
  EXPECT_NEAR(got.y, -21213.42f, 0.05f);
}

TEST_F(TutorialWorld, DotsFollowTheHandWhileItDrags) {
  TutorialScript* t = Open();
  ASSERT_TRUE(t);
  ASSERT_GE(RunUntil([&] { return t->meLessonTypes == Step::Step3; }), 0);
  const engine::Vec3 before = Local(t->_PathImg.back());
  Frames(20);
  const engine::Vec3 after = Local(t->_PathImg.back());
  // Raising the hand lengthens and lifts the curve.
  EXPECT_GT(after.x, before.x + 1);
  EXPECT_GT(after.y, before.y + 1);
}

TEST_F(TutorialWorld, UnboundCallsAreNotedOnceAndTheLessonStillRepeats) {
  TutorialCalls::reset();
  ASSERT_TRUE(Open());
  RunUntil([] { return false; }, 16.0);
  auto live = Live();
  EXPECT_EQ(live.size(), 1u);
  auto lines = engine::log::recent();
  const std::string note = "Tutorial: BBGameManager._TutorialPage is not linked; the call does nothing";
  EXPECT_EQ(std::count(lines.begin(), lines.end(), note), 1);
}

struct TemplateErrorCase {
  const char* what;
  const char* script;  // the "tutorialScript" value
  const char* message;
};

// The demonstration is drawn over the court: where the gameplay camera's lens widens on a tall
// screen, the demonstration shrinks about the screen's centre with the picture, so its curve
// still ends where the basket is; on a wide screen it stays as laid out.
TEST_F(TutorialWorld, TheDemoShrinksAboutTheCentreWithTheWidenedLens) {
  engine::GameObject* camObject = world.createObject("UserCamera");
  camObject->tag = "MainCamera";
  auto* cam = camObject->addComponent<engine::Camera>();
  cam->fieldOfView = 60;
  cam->minHorizontalFieldOfView = 44;
  struct Case {
    int width, height;
    float zoom;  // tan(30 deg) / tan of half the widened vertical field
  } cases[] = {{1280, 720, 1.0f},
               {720, 1280, std::tan(engine::kPi / 6) / (std::tan(22 * engine::kDeg2Rad) * 1280.0f / 720.0f)},
               {1080, 2340, std::tan(engine::kPi / 6) / (std::tan(22 * engine::kDeg2Rad) * 2340.0f / 1080.0f)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    engine::screen::setSize(c.width, c.height);
    world.input().setScreenSize(c.width, c.height);
    TutorialScript* script = Open();
    ASSERT_NE(script, nullptr);
    engine::GameObject* demo = script->gameObject().findChild("Demo");
    ASSERT_NE(demo, nullptr);
    auto* rt = demo->getComponent<engine::RectTransform>();
    const engine::Vec2 authored = rt->anchoredPosition();
    const engine::Vec3 scale = rt->localScale();
    Frames(2);
    EXPECT_NEAR(rt->anchoredPosition().x, authored.x * c.zoom, 1e-3f);
    EXPECT_NEAR(rt->anchoredPosition().y, authored.y * c.zoom, 1e-3f);
    EXPECT_NEAR(rt->localScale().x, scale.x * c.zoom, 1e-4f);
    EXPECT_NEAR(rt->localScale().y, scale.y * c.zoom, 1e-4f);
    EXPECT_LT(authored.y, 0) << "laid out below the centre, so it moves up as it shrinks";
    for (TutorialScript* s : Live()) world.destroy(&s->gameObject());
    Frame();
  }
  engine::screen::setSize(1280, 720);
}

TEST(TutorialTemplate, ErrorsNameTheFileAndTheField) {
  RegisterTutorialTemplateKey();
  const TemplateErrorCase cases[] = {
      {"no hand", R"({"_GoLefEnd": "A", "_GoMiddle": "A", "_GoUp": "A"})",
       "t.json: root.tutorialScript._HandImg: missing"},
      {"unknown field", R"({"_HandImg": "A", "_GoLefEnd": "A", "_GoMiddle": "A", "_GoUp": "A", "_Hand": "A"})",
       "t.json: root.tutorialScript._Hand: unknown field"},
      {"missing dot", R"({"_HandImg": "A", "_GoLefEnd": "A", "_GoMiddle": "A", "_GoUp": "A", "_PathImg": ["A", "B"]})",
       "t.json: root.tutorialScript._PathImg[1]: no element at path \"B\""},
      {"dots not a list", R"({"_HandImg": "A", "_GoLefEnd": "A", "_GoMiddle": "A", "_GoUp": "A", "_PathImg": "A"})",
       "t.json: root.tutorialScript._PathImg: expected an array"},
  };
  for (const TemplateErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto doc = nlohmann::json::parse(std::string(R"({"name": "T", "root": {"children": [{"name": "A"}], "tutorialScript": )") +
                                     c.script + "}}");
    std::string error;
    EXPECT_FALSE(engine::UiTemplate::parse(doc, "t.json", error));
    EXPECT_EQ(error, c.message);
  }
}

}  // namespace
