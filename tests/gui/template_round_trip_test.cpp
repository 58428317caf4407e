/*
 * Loads a JSON screen template through the screen manager and drives the screen frame by frame,
 * checking its layout, animations and clicks. The screen class is registered before any load, so
 * that the template can be built as that class. The first test follows one screen from entry
 * through clicks and exit to its destruction; the second loads the same template on a wide screen
 * and checks the landscape layout.
 */
#include "tests/gui/screen_fixture.h"

#include "gui/gui_item_buttons_custom.h"

#include "engine/ui/effects.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_query.h"

namespace guitest {
namespace {

using Names = std::vector<std::string>;

// The example screen's class: "Play" leaves the screen, "Back" and the back key are counted.
class TestScreen : public GuiItemsManagerExtended {
 public:
  int backs = 0;
  void start() override { BeginEntry(nullptr); }
  void OnSelectedEvent(GUIItem* pItem) override {
    // Clicks during an animation are dropped, so a second press on Play while the screen is
    // leaving cannot ask for its removal twice.
    if (IsAnimating() || !_IsButtonInteractable) return;
    if (pItem->gameObject().name() == "Play")
      RemoveGUIItemManager("TestScreen", "", _ScreenManager.get(), _ScreenManager.get(), 0, false, 0);
    else if (pItem->gameObject().name() == "Back")
      OnBackButtonPressed();
  }
  // Only counts, so the screen stays loaded and the same test can go on to click Play.
  void OnBackButtonPressed() override { ++backs; }
};

class RoundTrip : public ScreenWorld {
 protected:
  void SetUp() override {
    ScreenWorld::SetUp();
    // The registration can outlast one fixture object, so a second test in the same process must
    // not register the name again.
    if (!HasScreenClass("TestScreen")) RegisterScreenClass<TestScreen>("TestScreen");
  }
};

TEST_F(RoundTrip, ExampleScreenLoadsAnimatesInIsClickedAnimatesOutAndGoes) {
  std::string error;
  ASSERT_TRUE(manager->AddTemplate("ui/test/TestScreen.json", error)) << error;
  manager->LoadGUIItemManager("TestScreen");
  ASSERT_EQ(names(), Names{"TestScreen"});
  auto* screenObj = &manager->GetGUIItemManagerWithName("TestScreen")->gameObject();
  // The lookup goes by base class; the cast shows that the registered class was really built.
  auto* test = dynamic_cast<TestScreen*>(screenObj->getComponent<GUIItemsManager>());
  ASSERT_TRUE(test);
  EXPECT_EQ(screenObj->getComponent<Canvas>()->sortingOrder, 3);
  EXPECT_EQ(screenObj->findChild("Title")->getComponent<Text>()->runs().size(), 2u);

  // The first selection is the play button, whose selection effect (a shadow) shows.
  GameObject* play = screenObj->findChild("Buttons/Play");
  EXPECT_EQ(events->currentSelectedGameObject(), play);
  auto* shadow = play->getComponent<Shadow>();
  ASSERT_TRUE(shadow);
  EXPECT_TRUE(shadow->enabled());
  EXPECT_EQ(shadow->effectDistance, Vec2(0, -6));

  // Before entering, the buttons sit below the screen: nothing to click.
  EXPECT_FALSE(clickByName(world, "Play", error));
  // The reason is checked too, since a wrong name would also make the click fail.
  EXPECT_NE(error.find("off screen"), std::string::npos) << error;

  // Entry: the panel waits 0.1 s (6 frames) and moves for 0.5 s (25 frames).
  frames(1);
  EXPECT_TRUE(test->IsAnimating());
  // One frame has already run, so 30 more make up the 31 of 6 + 25.
  EXPECT_EQ(framesUntil([&] { return !test->IsAnimating(); }), 30);
  auto* panel = screenObj->findChild("Buttons")->getComponent<RectTransform>();
  EXPECT_EQ(panel->anchoredPosition(), Vec2(0, -160));
  EXPECT_EQ(screenObj->findChild("Title")->getComponent<RectTransform>()->anchoredPosition(), Vec2(0, -80));

  // The coin pulses by itself.
  GameObject* coin = screenObj->findChild("Coin");
  float lo = 10, hi = 0;
  for (int i = 0; i < 30; ++i) {
    frames(1);
    lo = std::min(lo, coin->transform().localScale().x);
    hi = std::max(hi, coin->transform().localScale().x);
  }
  EXPECT_GT(hi, 1.15f);
  EXPECT_LT(lo, 1.05f);

  ASSERT_TRUE(clickByName(world, "Back", error)) << error;
  EXPECT_EQ(test->backs, 1);

  // Play leaves: 0.3 s of exit (16 frames), then the screen is removed and destroyed.
  ASSERT_TRUE(clickByName(world, "Play", error)) << error;
  EXPECT_TRUE(test->IsAnimating());
  EXPECT_EQ(framesUntil([&] { return names().empty(); }), 16);
  // The manager's list is empty but the object lives until the next frame, so panel may be read
  // here but not after it.
  EXPECT_LT(panel->anchoredPosition().y, -700) << "left through the bottom";
  frames(1);
  EXPECT_EQ(world.findIncludingInactive("TestScreen"), nullptr);
  EXPECT_FALSE(clickByName(world, "Play", error));
}

TEST_F(RoundTrip, ExampleScreenTurnsToLandscape) {
  std::string error;
  ASSERT_TRUE(manager->AddTemplate("ui/test/TestScreen.json", error)) << error;
  world.input().setScreenSize(1280, 720);
  manager->LoadGUIItemManager("TestScreen");
  auto* screenObj = &manager->GetGUIItemManagerWithName("TestScreen")->gameObject();
  auto* test = screenObj->getComponent<GUIItemsManager>();
  // Both conditions matter: positions read while the entry still runs would not be the final ones.
  frames(framesUntil([&] { return test->Orientation() == eGUIOrientation::LandScape && !test->IsAnimating(); }));
  EXPECT_EQ(screenObj->findChild("Buttons")->getComponent<RectTransform>()->anchoredPosition(), Vec2(300, -60));
  EXPECT_EQ(screenObj->findChild("Title")->getComponent<RectTransform>()->sizeDelta(), Vec2(0, 120));
}

}  // namespace
}  // namespace guitest
