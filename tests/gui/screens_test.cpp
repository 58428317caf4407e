/*
 * Takes ScreenManager and its screens through loading by name, leaving with item animations or a
 * fade, the back key, a turned display and completion across nested items. The usual path is
 * addTemplate, then LoadGUIItemManager, which creates the screen and starts its entry, then frames
 * until that entry ends, because a screen ignores the back key while it animates. The list of
 * loaded names changes as soon as a screen is removed, while its objects live until the end of the
 * frame, so the two are checked separately. Frame counts follow the animator's 0.02 s a frame.
 */
#include "tests/gui/screen_fixture.h"

#include "engine/ui/ui_query.h"

namespace guitest {
namespace {

using Names = std::vector<std::string>;

TEST_F(ScreenWorld, LoadingTwiceOrAnUnknownNameChangesNothing) {
  addTemplate(screenTemplate("Pause", {{"Resume", 0, 0}}));
  manager->LoadGUIItemManager("Pause");
  // The name is already loaded, so no second screen is made; the unknown name after it is dropped
  // without creating anything either.
  manager->LoadGUIItemManager("Pause");
  manager->LoadGUIItemManager("Nothing");
  EXPECT_EQ(names(), Names{"Pause"});
  RecordingScreen* pause = screen("Pause");
  ASSERT_TRUE(pause);
  EXPECT_EQ(pause->_ScreenManager.get(), manager);
  EXPECT_EQ(pause->gameObject().parent(), managerObj);
  EXPECT_EQ(pause->gameObject().getComponent<Canvas>()->renderMode, RenderMode::ScreenSpaceCamera);
}

// One way of leaving a screen, with the frames on which the old name must be gone from the list
// and the next one must be in it.
struct TransitionCase {
  // True fades the whole screen through its CanvasGroup. False plays the items' own exit states
  // and waits for the slowest.
  bool basic;
  // Of the values tested here only 1 puts a wait between removal and load: 25 + 8 = 33 for the
  // animated exit, 5 + 8 = 13 for the basic one. With 0 and 2 both happen on the same frame.
  int adIndex;
  int removedOnFrame;  // frames after the request
  int loadedOnFrame;
};

TEST_F(ScreenWorld, TransitionsRemoveTheScreenAndLoadTheNextAfterTheAdDelays) {
  // Three items whose exits take 0.3, 0.4 and 0.5 s: the last ends on frame 25. A basic exit
  // fades over 5 frames. Ad index 1 adds 6 + 2 frames of delay runners; other values none.
  const TransitionCase cases[] = {
      {false, 0, 25, 25}, {false, 1, 25, 33}, {false, 2, 25, 25}, {true, 0, 5, 5}, {true, 1, 5, 13},
  };
  // An entry time of 0 makes screenTemplate place the items at rest. The exit times differ so that
  // a screen leaving with its first finished item (0.3 s, frame 16) would miss the expected 25.
  addTemplate(screenTemplate("Menu", {{"A", 100, 0, 0, 0.3f}, {"B", 0, 0, 0, 0.4f}, {"C", -100, 0, 0, 0.5f}}));
  addTemplate(screenTemplate("Next", {}));
  for (const TransitionCase& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.basic ? "basic" : "animated") << " exit, ad index " << c.adIndex);
    // Clears the Next screen left by the previous row. Otherwise its name would already be in the
    // list and the load would be seen on frame 1.
    manager->CloseScreenManager();
    frames(1);
    manager->LoadGUIItemManager("Menu");
    frames(2);
    RecordingScreen* menu = screen("Menu");
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->entered, 1) << "items start at rest: the entry completes at once";
    std::vector<float> alphas;
    // Held as a Ref because the group is destroyed together with its screen during the loop; it is
    // tested before each read of alpha.
    engine::Ref<CanvasGroup> group(menu->CanvasGroup());
    // The screen asks for its own removal; the delayed load must outlive it.
    menu->RemoveGUIItemManager("Menu", "Next", manager, manager, c.adIndex, c.basic, 0);
    // These stay at -1 if the event does not come within 60 frames, so a transition that hangs
    // fails the comparisons below.
    int removed = -1, loaded = -1;
    for (int f = 1; f <= 60 && loaded < 0; ++f) {
      frames(1);
      if (group && c.basic) alphas.push_back(group->alpha);
      Names now = names();
      bool hasMenu = std::find(now.begin(), now.end(), "Menu") != now.end();
      // Keeps the first frame without Menu, since the name is missing on the later frames too.
      if (!hasMenu && removed < 0) removed = f;
      if (std::find(now.begin(), now.end(), "Next") != now.end()) loaded = f;
    }
    EXPECT_EQ(removed, c.removedOnFrame);
    EXPECT_EQ(loaded, c.loadedOnFrame);
    EXPECT_EQ(names(), Names{"Next"});
    if (c.basic) {
      // Each frame takes off 1 / 5 = 0.2. Four values are required and not five, because the
      // screen leaves on the fifth frame and its group may be gone before it can be read.
      ASSERT_GE(alphas.size(), 4u);
      EXPECT_NEAR(alphas[0], 0.8f, 1e-5f);
      EXPECT_NEAR(alphas[1], 0.6f, 1e-5f);
      EXPECT_NEAR(alphas[2], 0.4f, 1e-5f);
      EXPECT_NEAR(alphas[3], 0.2f, 1e-5f);
    }
    frames(2);
    EXPECT_EQ(world.findIncludingInactive("Menu"), nullptr) << "destroyed";
    EXPECT_EQ(world.findIncludingInactive("Action Set"), nullptr) << "delay runners removed after firing";
  }
}

TEST_F(ScreenWorld, TransitionWithoutACurrentScreenOnlyOpensTheNext) {
  addTemplate(screenTemplate("Next", {}));
  GameObject* requester = world.createObject("Requester");
  auto* ext = requester->addComponent<GuiItemsManagerExtended>();
  // No screen called "null" is loaded, so there is nothing to fade or remove. The wait for ad
  // index 1 is left out as well: Next is in the list when the call returns.
  ext->RemoveGUIItemManager("null", "Next", manager, manager, 1, true, 0);
  EXPECT_EQ(names(), Names{"Next"}) << "at once, without delays";
  ext->RemoveGUIItemManager("null", "", manager, 0, false, 0);
  EXPECT_EQ(names(), Names{"Next"});
}

TEST_F(ScreenWorld, BasicExitOfAScreenWithoutCanvasGroupLeavesAtOnce) {
  addTemplate(screenTemplate("Bare", {{"A", 0, 0}}, false));
  addTemplate(screenTemplate("Next", {}));
  manager->LoadGUIItemManager("Bare");
  frames(1);
  // The template was built with canvasGroup false, so there is no alpha to fade. The swap happens
  // inside the call, where a screen with a group needs 5 frames.
  screen("Bare")->RemoveGUIItemManager("Bare", "Next", manager, manager, 0, true, 0);
  EXPECT_EQ(names(), Names{"Next"});
}

TEST_F(ScreenWorld, ManagerRemovalWithAndWithoutExitAnimation) {
  addTemplate(screenTemplate("Shop", {{"A", 0, 0, 0, 0.2f}}));
  addTemplate(screenTemplate("Store", {}));
  manager->LoadGUIItemManager("Shop");
  frames(1);
  GameObject* item = screen("Shop")->gameObject().findChild("A");
  // Removed by name: gone at the end of the frame, no exit animation played.
  Vec2 before = item->getComponent<RectTransform>()->anchoredPosition();
  manager->RemoveGUIItemManager("Shop");
  EXPECT_TRUE(names().empty());
  // The item can still be read because the object is destroyed only when the frame runs. The
  // pointer must not be used after the next step.
  EXPECT_EQ(item->getComponent<RectTransform>()->anchoredPosition(), before);
  frames(1);
  EXPECT_EQ(world.findIncludingInactive("Shop"), nullptr);

  // The plain manager's animated exit: no delays, next loaded when the exit ends (0.2 s: 10 frames).
  manager->LoadGUIItemManager("Shop");
  frames(1);
  // Unlike removal by name alone, this overload plays the exit: 0.2 s means steps of 0.1, so 10
  // frames until Store stands alone in the list.
  manager->RemoveGUIItemManager("Shop", "Store", manager);
  EXPECT_EQ(framesUntil([&] { return names() == Names{"Store"}; }), 10);
}

TEST_F(ScreenWorld, BackKeyIsIgnoredWhileTheEntryAnimates) {
  // With an entry time of 0.5 s, Ok moves up from y = -1000 for 25 frames, so the key pushed after
  // the first frame falls within the entry.
  addTemplate(screenTemplate("Popup", {{"Ok", 0, 0.5f}}));
  manager->LoadGUIItemManager("Popup");
  frames(1);
  RecordingScreen* popup = screen("Popup");
  ASSERT_TRUE(popup->IsAnimating());
  world.input().pushKey(Key::Back);
  frames(1);
  EXPECT_EQ(popup->backs, 0);
  frames(framesUntil([&] { return popup->entered == 1; }));
  EXPECT_FALSE(popup->IsAnimating());
  // Counting from 1 also shows that the key pressed during the entry was dropped and not kept for
  // later. Three frames follow each press, so a key counted again on a later frame would be
  // noticed.
  for (int press = 1; press <= 2; ++press) {
    world.input().pushKey(Key::Back);
    frames(3);
    EXPECT_EQ(popup->backs, press) << "once per press";
  }
  // Turns off both the screen's own flag and the interactable flag of its CanvasGroup, while the
  // screen stays loaded.
  popup->SetEnable(false);
  EXPECT_FALSE(popup->_IsButtonInteractable);
  EXPECT_FALSE(popup->CanvasGroup()->interactable);
  world.input().pushKey(Key::Back);
  frames(2);
  EXPECT_EQ(popup->backs, 2) << "a disabled screen does not hear the back key";
}

TEST_F(ScreenWorld, TurningTheScreenSwitchesTheLayoutWithinAFrame) {
  addTemplate(screenTemplate("Menu", {{"A", 100, 0}, {"B", -100, 0}}));
  manager->LoadGUIItemManager("Menu");
  frames(2);
  RecordingScreen* menu = screen("Menu");
  GameObject* a = menu->gameObject().findChild("A");
  EXPECT_EQ(menu->Orientation(), eGUIOrientation::Portrait);

  // The new size is picked up during the next frame, which also starts the change to the landscape
  // look, so IsAnimating holds right after that frame.
  world.input().setScreenSize(1280, 720);
  frames(1);
  EXPECT_EQ(menu->Orientation(), eGUIOrientation::LandScape);
  EXPECT_TRUE(menu->IsAnimating());
  // The immediate flag waits one frame, then the 0.5 s change takes 25.
  EXPECT_EQ(framesUntil([&] { return !menu->IsAnimating(); }), 26);
  EXPECT_EQ(a->getComponent<RectTransform>()->anchoredPosition(), Vec2(-300, 100));

  // The way back leads to PTPostEnter, whose time is 1 s here and not 0.5 s, because
  // screenTemplate writes 1 where the entry time is 0.
  world.input().setScreenSize(720, 720);  // square counts as portrait
  frames(1);
  EXPECT_EQ(menu->Orientation(), eGUIOrientation::Portrait);
  frames(framesUntil([&] { return !menu->IsAnimating(); }));
  EXPECT_EQ(a->getComponent<RectTransform>()->anchoredPosition(), Vec2(0, 100));
}

TEST_F(ScreenWorld, ScreenWideCompletionComesOnceAfterTheLastItem) {
  // "Fast" is already at its entry look (completes while being started); "Slow" takes 0.3 s.
  addTemplate(screenTemplate("Mixed", {{"Fast", 0, 0}, {"Slow", 100, 0.3f}}));
  manager->LoadGUIItemManager("Mixed");
  RecordingScreen* mixed = screen("Mixed");
  int wide = 0;
  // Set after the load and still in time, since the entry runs until frame 16. Fast completes
  // while the items are being started, and that must not count as the end of the whole screen
  // while Slow is still to come.
  mixed->ActionCompleteCallBack = [&] { ++wide; };
  // The entry starts before the first frame's updates, so its 16 steps end on frame 16.
  EXPECT_EQ(framesUntil([&] { return mixed->entered > 0; }), 16);
  frames(30);
  EXPECT_EQ(mixed->entered, 1);
  EXPECT_EQ(wide, 1);

  // Nothing animated at all: the request completes before it returns.
  int done = 0;
  // No item has an ExtraState3 state, so no animation starts and the callback runs inside the
  // call. Whatever a callback uses must be ready before the request is made.
  mixed->AnimateToState(eAnimatedStateType::ExtraState3, [&] { ++done; }, false);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(mixed->IsAnimating());
}

TEST_F(ScreenWorld, PanelsAndItemManagersPassRequestsDown) {
  json doc = screenTemplate("Nested", {});
  // Shared by Inner and Deep, with (0, 0) as the target. Inner starts at y = 50 and has to move,
  // while Deep's rect names no position.
  json panelStates = {{"_GUIAnimationState", json::array({look("PTPostEnter", 0, 0, 0.2f)})}};
  json button = {{"name", "Deep"}, {"rect", {{"size", {200, 80}}}}, {"image", json::object()},
                 {"button", json::object()}, {"item", "Button"}, {"animator", panelStates}};
  json inner = {{"name", "Inner"}, {"rect", {{"position", {0, 50}}, {"size", {200, 80}}}}, {"image", json::object()},
                {"item", "Panel"}, {"animator", panelStates}, {"children", json::array({button})}};
  // Outer has an item but no animator, and Plain has no item at all, so a request has to pass
  // through the first and skip the second.
  doc["root"]["children"] = json::array({{{"name", "Outer"},
                                          {"rect", {{"position", {0, 50}}, {"size", {200, 80}}}},
                                          {"image", json::object()},
                                          {"item", "Panel"},
                                          {"children", json::array({inner, {{"name", "Plain"}}})}}});
  addTemplate(doc);
  manager->LoadGUIItemManager("Nested");
  RecordingScreen* nested = screen("Nested");
  // Outer has no animator; Inner moves for 0.2 s (10 frames), Deep is already in place and
  // completes while being started: the screen completes once, with Inner.
  EXPECT_EQ(framesUntil([&] { return nested->entered > 0; }), 10);
  frames(5);
  EXPECT_EQ(nested->entered, 1);
  nested->SetEnable(false);
  nested->SetEnable(true);
  auto* deep = nested->gameObject().findChild("Outer/Inner/Deep")->getComponent<GUIItem>();
  // Turns off Deep alone. Enabling Outer afterwards turns it on again, so a panel's SetEnable
  // overrides what a nested item was set to on its own.
  deep->SetEnable(false);
  EXPECT_FALSE(nested->gameObject().findChild("Outer/Inner/Deep")->getComponent<engine::Button>()->interactable());
  nested->gameObject().findChild("Outer")->getComponent<GUIItem>()->SetEnable(true);
  EXPECT_TRUE(nested->gameObject().findChild("Outer/Inner/Deep")->getComponent<engine::Button>()->interactable());
  std::string error;
  // Recorded only because the entry is over and the button is enabled again: RecordingScreen drops
  // clicks that arrive while it animates.
  ASSERT_TRUE(clickByName(world, "Deep", error)) << error;
  EXPECT_EQ(nested->clicks, Names{"Deep"}) << "items report to the template's screen";
}

}  // namespace
}  // namespace guitest
