/*
 * Steps small UI components through frames of known length and reads back the scale, fill, alpha,
 * position or toggle state they leave behind. The components reach the game through installed
 * hooks, here a fake that supplies the play state and drain time and records the calls it
 * receives. Expected frame counts follow from the step: at 0.02 s, one second is 50 frames.
 */
#include "tests/gui/gui_fixture.h"

#include "gui/gui_game_hooks.h"
#include "gui/ui_behaviours.h"

#include "engine/ui/toggle.h"

namespace guitest {
namespace {

class FakeGame : public GUIGameHooks {
 public:
  bool playing = true;
  float reduceTime = 3;
  // Keeps each call in order, so a test can tell one hide from several, or from none.
  std::vector<bool> quickBar;
  std::vector<std::string> stopped;
  bool IsPlayRunning() const override { return playing; }
  float FillBarReduceTime() const override { return reduceTime; }
  void SetQuickBar(bool pShow) override { quickBar.push_back(pShow); }
  // A null object is recorded as "-", so the call still leaves an entry.
  void ReceivedCallBackToStopAnimation(engine::GameObject* obj) override { stopped.push_back(obj ? obj->name() : "-"); }
};

class Behaviours : public GuiWorld {
 protected:
  void SetUp() override {
    GuiWorld::SetUp();
    // The hooks are given the address of a fixture member, so TearDown has to uninstall it before
    // the fixture is destroyed.
    GUIGameHooks::Install(&game);
  }
  void TearDown() override { GUIGameHooks::Install(nullptr); }
  FakeGame game;
};

TEST_F(Behaviours, CustomScrollItemRanges) {
  struct Case {
    int items, index;
    float from, to;
    float at, scale;
  };
  // Items sit 1 / (items - 1) apart and each range reaches half a gap to both sides: item 2 of 5
  // is centred on 2 / 4 = 0.5 and spans 0.5 ± 0.125. End items therefore reach past 0 or 1. A
  // single item has no gap to divide by and gets 0 ± 0.5.
  const Case cases[] = {
      {5, 2, 0.375f, 0.625f, 0.5f, 1.5f},  {5, 2, 0.375f, 0.625f, 0.3f, 1.0f}, {5, 0, -0.125f, 0.125f, 0.0f, 1.5f},
      {5, 4, 0.875f, 1.125f, 1.0f, 1.5f},  {3, 1, 0.25f, 0.75f, 0.5f, 1.5f},   {3, 1, 0.25f, 0.75f, 0.9f, 1.0f},
      {2, 1, 0.5f, 1.5f, 1.0f, 1.5f},      {1, 0, -0.5f, 0.5f, 0.0f, 1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.items << " items, index " << c.index << " at " << c.at);
    GameObject* o = world.createObject("Item", canvasObj);
    // A starting scale other than 1 shows that the factor multiplies the item's own scale: 2 * 1.5
    // = 3, not 1.5.
    o->transform().setLocalScale({2, 2, 2});
    auto* item = o->addComponent<CustomScrollItem>();
    item->_NumItems = c.items;
    item->_ItemsIndex = c.index;
    frames(1);
    EXPECT_NEAR(item->Range().x, c.from, 1e-6f);
    EXPECT_NEAR(item->Range().y, c.to, 1e-6f);
    item->OnScrollValue(c.at);
    EXPECT_NEAR(o->transform().localScale().x, 2 * c.scale, 1e-5f);
    world.destroy(o);
    frames(1);
  }
}

TEST_F(Behaviours, FillProgressFillsPausesAndDrains) {
  GameObject* bar = element("QuickBar", nullptr, false);
  auto* img = bar->getComponent<Image>();
  img->setFillAmount(0);
  GameObject* driverObj = world.createObject("Fill");
  auto* fill = driverObj->addComponent<FillProgressAmountTo>();
  // Five frames of 0.02 s at a speed of 10 a second add up to exactly the full amount of 1.
  fill->CFillProgressAmountTo(img, 1, 10);
  frames(5, 0.02f);
  EXPECT_FLOAT_EQ(img->fillAmount(), 1.0f) << "full in 0.1 s";

  // Paused: nothing moves; resumed: carries on from the same value.
  frames(25, 0.02f);  // 0.5 s of drain over 3 s
  float before = img->fillAmount();
  EXPECT_NEAR(before, 1 - 0.5f / 3, 1e-4f);
  game.playing = false;
  frames(50, 0.02f);
  // Compared exactly, because a paused fill must not change at all, even by rounding.
  EXPECT_EQ(img->fillAmount(), before);
  game.playing = true;
  frames(1, 0.02f);
  EXPECT_NEAR(img->fillAmount(), before - 0.02f / 3, 1e-5f);

  // The rest of the 3 s drains it; then the quick bar is hidden and the driver goes.
  int more = framesUntil([&] { return !game.quickBar.empty(); }, 400, 0.02f);
  // The whole drain is 3 / 0.02 = 150 frames, of which 25 ran before the pause and 1 after it; the
  // tolerance absorbs rounding at the ends.
  EXPECT_NEAR(more, 150 - 26, 2);
  EXPECT_EQ(img->fillAmount(), 0.0f);
  EXPECT_EQ(game.quickBar, std::vector<bool>{false});
  frames(1);
  EXPECT_EQ(world.findIncludingInactive("Fill"), nullptr);
}

TEST_F(Behaviours, FillProgressWithoutItsImageRemovesItself) {
  GameObject* driverObj = world.createObject("Fill");
  driverObj->addComponent<FillProgressAmountTo>()->CFillProgressAmountTo(nullptr, 1, 10);
  frames(2);
  EXPECT_EQ(world.findIncludingInactive("Fill"), nullptr);
  // With no image to drain, the driver goes without touching the quick bar.
  EXPECT_TRUE(game.quickBar.empty());
}

TEST_F(Behaviours, PagingDelegateTurnsOnOnlyTheChosenPage) {
  GameObject* dots = world.createObject("Dots", canvasObj);
  std::vector<Toggle*> toggles;
  for (int i = 0; i < 3; ++i) toggles.push_back(world.createObject("Dot", dots)->addComponent<Toggle>());
  toggles[0]->setIsOnWithoutNotify(true);
  // No frame runs between adding the component and this call, so it has to work on the toggles
  // before any update.
  dots->addComponent<PagingDelegate>()->SetPageIndex(1);
  EXPECT_FALSE(toggles[0]->isOn());
  EXPECT_TRUE(toggles[1]->isOn());
  EXPECT_FALSE(toggles[2]->isOn());
}

TEST_F(Behaviours, DraggedScrollStaysWithinItsRange) {
  GameObject* cam = world.createObject("Camera");
  cam->transform().setLocalPosition({0, 50, -10});
  auto* scroll = world.createObject("Scroller")->addComponent<ScrollHorizontal>();
  scroll->_ObjToScroll = cam;
  scroll->_MinCamY = 20;
  scroll->_MaxCamY = 60;
  frames(1, 0.02f);
  world.input().pushPointerDown({300, 600});
  frames(1, 0.02f);
  scroll->OnTouchDown();
  float lo = 1e9f, hi = -1e9f;
  // Drag far up, then far down; the object follows at up to 2 units per second.
  for (int i = 0; i < 400; ++i) {
    // The pointer moves 50 pixels a frame, down to -9350 and then from -10000 back up to -50, far
    // more than the range could follow.
    world.input().pushPointerMove({300, i < 200 ? 600.0f - i * 50 : -10000.0f + (i - 200) * 50});
    frames(1, 0.02f);
    float y = cam->transform().localPosition().y;
    lo = std::min(lo, y);
    hi = std::max(hi, y);
  }
  EXPECT_GE(lo, 20);
  EXPECT_LE(hi, 60);
  // At 2 units a second, 200 frames of 0.02 s cover at most 8 units, so the threshold has to stay
  // below that.
  EXPECT_GT(hi - lo, 5) << "it did move";
  EXPECT_EQ(cam->transform().localPosition().z, -10);

  // Releasing starts the auto scroll up to the maximum. Physics steps run before the frame's
  // input is taken, so the step of the next frame sees the release.
  world.input().pushPointerUp({300, 600});
  frames(2, 0.02f);
  EXPECT_TRUE(scroll->mb_AutoMove);
  // At most 40 units remain to the maximum; the higher speed covers them within the 60 frames
  // below.
  scroll->_fSpeed = 100;
  frames(60, 0.02f);
  EXPECT_EQ(cam->transform().localPosition().y, 60);
  EXPECT_FALSE(scroll->mb_AutoMove);
}

TEST_F(Behaviours, FadePulsesBetweenItsBounds) {
  GameObject* o = world.createObject("Hint", canvasObj);
  o->addComponent<RectTransform>();
  auto* text = o->addComponent<Text>();
  auto* fade = o->addComponent<Fadeinfadeout>();
  fade->_MinFade = 0.2f;
  fade->_MaxFade = 0.8f;
  float lo = 1, hi = 0;
  std::vector<float> trace;
  for (int i = 0; i < 300; ++i) {
    frames(1, 0.02f);
    trace.push_back(text->color.a);
    // The text starts at alpha 1, above the upper bound, so the first 61 samples are left out;
    // they would push hi to a value outside the pulse.
    if (i > 60) {
      lo = std::min(lo, text->color.a);
      hi = std::max(hi, text->color.a);
    }
  }
  EXPECT_LT(trace[30], trace[0]) << "first fades down from 1";
  EXPECT_NEAR(lo, 0.2f, 0.03f);
  EXPECT_NEAR(hi, 0.8f, 0.03f);
}

TEST_F(Behaviours, AfterDelayTellsTheHubAndGoes) {
  GameObject* target = world.createObject("Star");
  auto* after = world.createObject("Delay")->addComponent<CAfterDelay>();
  after->StartNewDelay(target, 0.5f);
  // The delay is 25 frames long: after 20 (0.4 s) nothing may have been reported, after 30 (0.6 s)
  // it must have been.
  frames(20, 0.02f);
  EXPECT_TRUE(game.stopped.empty());
  frames(10, 0.02f);
  EXPECT_EQ(game.stopped, std::vector<std::string>{"Star"});
  EXPECT_EQ(world.findIncludingInactive("Delay"), nullptr);

  GameObject* hidden = world.createObject("Hidden");
  hidden->addComponent<DisableScript>();
  frames(1);
  EXPECT_FALSE(hidden->activeSelf());
}

}  // namespace
}  // namespace guitest
