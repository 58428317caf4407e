/*
 * Tests how panels hand animation and enable requests to the items below them, how an item's
 * colour maps to its control, how custom buttons follow the selection, and how clicks and text
 * reach a screen. Most objects are built by hand, where the order of addComponent calls matters
 * because panels collect their children on creation; the last test builds a screen from a JSON
 * template and lets its entry finish before sending input. An animation request returns the number
 * of animations it started, and the callback runs once for each.
 */
#include "tests/gui/screen_fixture.h"

#include "gui/gui_item_buttons_custom.h"

#include "engine/ui/effects.h"
#include "engine/ui/ui_query.h"

namespace guitest {
namespace {

TEST_F(GuiWorld, APanelCountsEveryAnimationStartedBelowIt) {
  // Panel > (Panel > Button, Button), all animated with the requested state.
  // Items are added once their children exist (as templates do): a panel collects its
  // children when it is created.
  GameObject* outer = world.createObject("Outer", canvasObj);
  outer->addComponent<RectTransform>();
  outer->addComponent<Image>();
  GameObject* inner = world.createObject("Inner", outer);
  inner->addComponent<RectTransform>();
  inner->addComponent<Image>();
  GameObject* b1 = element<GUIItemButton>("B1", inner);
  GameObject* b2 = element<GUIItemButton>("B2", inner);
  // Built from the bottom up, B1 and B2, then Inner, then Outer, so that the children already
  // carry their items when a panel collects them.
  inner->addComponent<GUIItemPanel>();
  inner->addComponent<GUIAnimator>();
  outer->addComponent<GUIItemPanel>();
  outer->addComponent<GUIAnimator>();
  for (GameObject* o : {outer, inner, b1, b2}) {
    GUIAnimationState s = currentLook(o, eAnimatedStateType::ExtraState2);
    s._Scale = {1.5f, 1.5f, 1};
    s._AnimationTime = 0.1f;
    addState(o, s);
  }
  int calls = 0;
  auto* panel = outer->getComponent<GUIItemPanel>();
  // The list holds direct children only: Inner is the one entry here, while B1 and B2 belong to
  // Inner's own list.
  ASSERT_EQ(panel->_ChildObjects.size(), 1u);
  // The 4 are Outer itself, Inner, B1 and B2. A caller that wants one completion for the whole
  // request has to count callbacks up to the returned number.
  EXPECT_EQ(panel->AnimateToState(eAnimatedStateType::ExtraState2, [&] { ++calls; }, false), 4);
  // 0.1 s takes 6 frames, so 10 are enough for all four and would also reveal a fifth callback.
  frames(10);
  EXPECT_EQ(calls, 4);
  EXPECT_EQ(b2->transform().localScale(), Vec3(1.5f, 1.5f, 1));

  // Without an animator an item starts nothing and never calls back.
  GameObject* bare = element<GUIItemButton>("Bare", nullptr, false);
  int bareCalls = 0;
  // The 0 tells the caller that no callback will come, so nothing may wait for one.
  EXPECT_EQ(bare->getComponent<GUIItem>()->AnimateToState(eAnimatedStateType::ExtraState2, [&] { ++bareCalls; }, false), 0);
  frames(10);
  EXPECT_EQ(bareCalls, 0);
}

TEST_F(GuiWorld, PanelSetEnableReachesNestedButtonsAndSkipsPlainChildren) {
  GameObject* outer = element<GUIItemPanel>("Outer", nullptr, false);
  world.createObject("Decoration", outer)->addComponent<RectTransform>();  // no item
  GameObject* inner = world.createObject("Inner", outer);
  inner->addComponent<RectTransform>();
  GameObject* deep = world.createObject("Deep", inner);
  deep->addComponent<RectTransform>();
  deep->addComponent<Image>();
  deep->addComponent<engine::Button>();
  // Deep sits two levels below Outer, so SetEnable on Outer reaches this button only if Inner's
  // panel passes the request on.
  deep->addComponent<GUIItemButton>();
  inner->addComponent<GUIItemPanel>();
  // element() gave Outer its panel before it had children, so its list does not hold Inner yet.
  // Without this call SetEnable would stop at Outer.
  outer->getComponent<GUIItemPanel>()->SetGUIItemManager(nullptr);  // rebuilds the child lists
  outer->getComponent<GUIItem>()->SetEnable(false);
  EXPECT_FALSE(deep->getComponent<engine::Button>()->interactable());
  outer->getComponent<GUIItem>()->SetEnable(true);
  EXPECT_TRUE(deep->getComponent<engine::Button>()->interactable());
}

TEST_F(GuiWorld, ItemColoursGoThroughTheirControls) {
  GameObject* toggleObj = element<GUIItemToggle>("Toggle", nullptr, false);
  // The image is red, yet the item reports white. currentLook takes _Color from GetColor, so for a
  // toggle a stored state holds white whatever its image shows.
  toggleObj->getComponent<Image>()->color = Color(1, 0, 0, 1);
  EXPECT_EQ(toggleObj->getComponent<GUIItem>()->GetColor(), Color(1, 1, 1, 1)) << "a toggle item is always white";

  GameObject* img = element<GUIItemImage>("Image", nullptr, false);
  img->getComponent<GUIItem>()->SetColor(Color(0, 1, 0, 0.5f));
  EXPECT_EQ(img->getComponent<Image>()->color, Color(0, 1, 0, 0.5f));
  frames(1);
  EXPECT_EQ(img->getComponent<GUIItem>()->ItemType(), eGUI_ITEM_TYPE::Image) << "set before the first frame";

  GameObject* label = world.createObject("Label", canvasObj);
  label->addComponent<RectTransform>();
  auto* text = label->addComponent<Text>();
  auto* item = label->addComponent<GUIItemText>();
  item->SetColor(Color(0, 0, 1, 1));
  EXPECT_EQ(text->color, Color(0, 0, 1, 1));
  EXPECT_EQ(item->ItemType(), eGUI_ITEM_TYPE::Text);
  // A colour control added after the item is found when the colour is next used.
  GameObject* late = world.createObject("Late", canvasObj);
  late->addComponent<RectTransform>();
  // There is no Image yet, so GetColor falls back to white. The item must not hold on to that
  // failed lookup, or the Image added next would go unnoticed.
  auto* lateItem = late->addComponent<GUIItemImage>();
  EXPECT_EQ(lateItem->GetColor(), Color(1, 1, 1, 1));
  late->addComponent<Image>()->color = Color(0.2f, 0.2f, 0.2f, 1);
  EXPECT_EQ(lateItem->GetColor(), Color(0.2f, 0.2f, 0.2f, 1));
}

TEST_F(GuiWorld, CustomButtonsShowTheirEffectOnSelection) {
  // An element with its own shadow keeps that shadow's settings.
  GameObject* own = world.createObject("Own", canvasObj);
  own->addComponent<RectTransform>();
  own->addComponent<Image>();
  own->addComponent<engine::Button>();
  // Has to exist before the item is added: Custom1 then uses the Shadow it finds, adds no second
  // one and leaves the colour and distance alone.
  auto* shadow = own->addComponent<Shadow>();
  shadow->effectColor = Color(1, 0, 0, 1);
  shadow->effectDistance = {4, -4};
  own->addComponent<GUIItemButtonCustom1>();
  EXPECT_EQ(own->getComponents<Shadow>().size(), 1u);
  EXPECT_EQ(shadow->effectColor, Color(1, 0, 0, 1));
  EXPECT_EQ(shadow->effectDistance, Vec2(4, -4));

  GameObject* fresh = element<GUIItemButtonCustom2>("Fresh", nullptr, false);
  fresh->addComponent<engine::Button>();
  auto* outline = fresh->getComponent<Outline>();
  ASSERT_TRUE(outline) << "added when missing";
  EXPECT_EQ(outline->effectColor, Color(0, 0, 0, 0.5f));
  EXPECT_EQ(outline->effectDistance, Vec2(1, -1));

  // No frame is stepped between the selection calls and the checks, so the effects must change
  // during setSelectedGameObject. Moving the selection turns the old button's effect off and the
  // new one's on; nullptr just turns the old one off.
  events->setSelectedGameObject(own);
  EXPECT_TRUE(shadow->enabled());
  events->setSelectedGameObject(fresh);
  EXPECT_FALSE(shadow->enabled());
  EXPECT_TRUE(outline->enabled());
  events->setSelectedGameObject(nullptr);
  EXPECT_FALSE(outline->enabled());

  // Custom4 shows its first child's image while selected.
  GameObject* four = world.createObject("Four", canvasObj);
  four->addComponent<RectTransform>();
  GameObject* glow = world.createObject("Glow", four);
  glow->addComponent<RectTransform>();
  auto* glowImage = glow->addComponent<Image>();
  // Glow and its image already exist at this point. Four has no Image of its own, so the highlight
  // can only come from the child.
  four->addComponent<GUIItemButtonCustom4>();
  events->setSelectedGameObject(four);
  EXPECT_TRUE(glowImage->enabled());
  events->setSelectedGameObject(nullptr);
  EXPECT_FALSE(glowImage->enabled());
}

TEST_F(ScreenWorld, ItemsReportClicksTogglesAndTextToTheirScreen) {
  json doc = screenTemplate("Form", {{"Ok", -200, 0}});
  // A reference into doc, so the items pushed here become part of the template. This has to happen
  // before addTemplate parses doc.
  json& kids = doc["root"]["children"];
  kids.push_back({{"name", "Sound"}, {"rect", {{"position", {0, 0}}}}, {"image", json::object()},
                  {"toggle", {{"onValueChanged", json::array({{{"call", "GUIItemToggle.CallBack"}}})}}},
                  {"item", "Toggle"}});
  kids.push_back({{"name", "Code"}, {"rect", {{"position", {0, 200}}, {"size", {300, 60}}}}, {"image", json::object()},
                  {"inputField", json::object()}, {"item", "InputField"}});
  // The explicit null for _GuiItemsManager leaves this button without a screen to report to: the
  // click on it succeeds, but "Silent" must not appear in the recorded clicks.
  kids.push_back({{"name", "Silent"}, {"rect", {{"position", {0, 400}}}}, {"image", json::object()},
                  {"button", json::object()}, {"item", {{"kind", "Button"}, {"_GuiItemsManager", nullptr}}}});
  addTemplate(doc);
  manager->LoadGUIItemManager("Form");
  // RecordingScreen drops clicks while it animates. Ok has an entry time of 0 and starts at rest,
  // so the entry is over before the first click.
  frames(2);
  RecordingScreen* form = screen("Form");
  std::string error;
  ASSERT_TRUE(clickByName(world, "Ok", error)) << error;
  ASSERT_TRUE(clickByName(world, "Sound", error)) << error;
  ASSERT_TRUE(clickByName(world, "Silent", error)) << error;
  EXPECT_EQ(form->clicks, (std::vector<std::string>{"Ok", "Sound"}));
  // The order matters: the click picks the field, the text is sent next, and the submit key is
  // pushed last and handled when the frame runs, which is why one is stepped before the check.
  ASSERT_TRUE(clickByName(world, "Code", error)) << error;
  events->textInput("AB12");
  world.input().pushKey(Key::Submit);
  frames(1);
  EXPECT_EQ(form->texts, std::vector<std::string>{"AB12"});
}

}  // namespace
}  // namespace guitest
