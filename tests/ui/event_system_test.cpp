/*
 * Drives the UI with made-up pointer and key input and checks what is hit, clicked, selected,
 * edited and drawn, and in which order. Pointer and key events are queued on the world's input and
 * take effect in the next world.step, so each push is followed by a step, while raycasts,
 * navigation and typed text go straight to the event system. Callbacks append to vectors that the
 * tests compare as whole sequences, which also catches events that are missing, doubled or out of
 * order.
 */
#include "tests/ui/ui_fixture.h"

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/effects.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_query.h"

#include <string>
#include <vector>

namespace uitest {
namespace {

// Centred elements are placed by offsets from this point, with y growing upwards: an offset of (0,
// 300) is tapped at (360, 940).
const Vec2 kCentre{360, 640};

Button* button(UiWorld& w, RectTransform* rt, std::vector<std::string>& log) {
  rt->gameObject().addComponent<Image>();
  auto* b = rt->gameObject().addComponent<Button>();
  std::string name = rt->gameObject().name();
  // The callback owns a copy of the name but holds log by reference, so log must outlive every
  // click on the button.
  b->onClick.add([&log, name] { log.push_back(name); });
  (void)w;
  return b;
}

class HitTesting : public UiWorld {
 protected:
  // A higher order draws later and takes hits first, whichever canvas was created first.
  GameObject* makeCanvas(const std::string& name, int order) {
    GameObject* o = world.createObject(name);
    o->addComponent<RectTransform>();
    o->addComponent<Canvas>()->sortingOrder = order;
    return o;
  }
};

TEST_F(HitTesting, TheTopmostRaycastTargetWins) {
  // Two canvases: the later-created one has the lower sorting order, so the first draws on top.
  GameObject* front = makeCanvas("Front", 5);
  GameObject* back = makeCanvas("Back", 1);
  image("BackPanel", back);
  image("FrontPanel", front);
  EXPECT_EQ(events->raycast(kCentre)->name(), "FrontPanel");

  // Within one canvas, later siblings and children draw over earlier ones.
  Image* a = image("A", canvasObj);
  Image* b = image("B", canvasObj);
  // The child is a 20 by 20 square on the centre point, so A, its child and B all lie under the
  // pointer there.
  Image* child = image("AChild", &a->gameObject(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {20, 20}, {0, 0, 0}});
  (void)child;
  // An order of 9 lifts the fixture's own canvas above Front with its 5, so both panels are now
  // covered.
  canvas->sortingOrder = 9;
  // B comes after A as a sibling, so it draws over A's whole subtree, the child included.
  EXPECT_EQ(events->raycast(kCentre)->name(), "B");

  struct Step {
    const char* what;
    std::function<void()> change;
    const char* expected;  // nullptr: nothing hit
  };
  // The steps are not undone, so each one peels off a further layer and their order matters. The
  // second turns B's raycastTarget back on, so that only the inactive object can explain the hit
  // on AChild. The group in the third is on A and lets the pointer through its child as well.
  const Step steps[] = {
      {"B lets the pointer through", [&] { b->raycastTarget = false; }, "AChild"},
      {"B's object is inactive", [&] { b->raycastTarget = true; b->gameObject().setActive(false); }, "AChild"},
      {"a group that does not block", [&] { a->gameObject().addComponent<CanvasGroup>()->blocksRaycasts = false; }, "FrontPanel"},
      {"the top canvas is disabled", [&] { canvas->setEnabled(false); }, "FrontPanel"},
      {"the front canvas is inactive", [&] { front->setActive(false); }, "BackPanel"},
      {"off the panels", [&] {}, nullptr},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    // A null expectation also moves the pointer to (5, 5), away from the panels.
    Vec2 at = s.expected ? kCentre : Vec2(5, 5);
    GameObject* hit = events->raycast(at);
    if (s.expected) {
      ASSERT_NE(hit, nullptr);
      EXPECT_EQ(hit->name(), s.expected);
    } else {
      EXPECT_EQ(hit, nullptr);
    }
  }
}

TEST_F(HitTesting, DrawListIsBackToFrontWithGroupAlpha) {
  GameObject* top = makeCanvas("Top", 3);
  image("TopImage", top);
  Image* panel = image("Panel", canvasObj);
  panel->gameObject().addComponent<CanvasGroup>()->alpha = 0.5f;
  Image* inner = image("Inner", &panel->gameObject());
  inner->gameObject().addComponent<CanvasGroup>()->alpha = 0.5f;
  std::vector<UiDrawItem> items;
  collectUiDrawList(world, items);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].graphic, panel);
  EXPECT_EQ(items[1].graphic, inner);
  EXPECT_EQ(items[2].graphic->gameObject().name(), "TopImage");
  // Group alphas multiply down the tree: 0.5 for Panel and 0.5 * 0.5 = 0.25 for Inner. Once Inner
  // ignores its parent groups, only its own 0.5 counts.
  EXPECT_FLOAT_EQ(items[0].alpha, 0.5f);
  EXPECT_FLOAT_EQ(items[1].alpha, 0.25f);
  inner->gameObject().getComponent<CanvasGroup>()->ignoreParentGroups = true;
  collectUiDrawList(world, items);
  EXPECT_FLOAT_EQ(items[1].alpha, 0.5f);
}

// A component that is not part of the UI.
class Marker : public Component {};

TEST_F(HitTesting, DrawListFollowsComponentChanges) {
  RectTransform* rt = element("Swap", nullptr);
  GameObject& o = rt->gameObject();
  o.addComponent<Marker>();
  Image* img = o.addComponent<Image>();
  std::vector<UiDrawItem> items;
  collectUiDrawList(world, items);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].graphic, img);

  // Same number of components after a destroy and an add: the new one is seen, the old is gone.
  world.destroy(img);
  // The step lets the destroy complete before the Text goes on, so the object does not carry two
  // graphics at once.
  world.step(0.02f);
  Text* text = o.addComponent<Text>();
  collectUiDrawList(world, items);
  // A size of 1 also shows that collecting replaces the vector's contents instead of adding to
  // them.
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].graphic, text);
  // Here a component that draws nothing gives way to one that does. The component count is the
  // same as before, but the list must grow from one item to two.
  world.destroy(o.getComponent<Marker>());
  world.step(0.02f);
  Image* again = o.addComponent<Image>();
  again->gameObject().addComponent<Shadow>();
  collectUiDrawList(world, items);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].graphic, again);
  EXPECT_NE(items[1].shadow, nullptr);
  EXPECT_EQ(events->raycast({360, 640}), &o);
}

TEST_F(UiWorld, AClickNeedsPressAndReleaseOnTheSameItem) {
  std::vector<std::string> log;
  // Left covers x 210 to 310 and Right 410 to 510, both around y 640, so the points used below are
  // clearly on one, on the other or on neither.
  button(*this, element("Left", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {-100, 0, 0}}), log);
  Button* right = button(*this, element("Right", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {100, 0, 0}}), log);

  tapAt({260, 640});
  EXPECT_EQ(log, std::vector<std::string>{"Left"});

  // Pressed on Left, released on Right: nobody clicked.
  world.input().pushPointerDown({260, 640});
  world.step(0.02f);
  world.input().pushPointerMove({460, 640});
  world.step(0.02f);
  world.input().pushPointerUp({460, 640});
  world.step(0.02f);
  EXPECT_EQ(log.size(), 1u);

  // A press that wanders off and comes back is still a click.
  world.input().pushPointerDown({460, 640});
  world.step(0.02f);
  world.input().pushPointerMove({600, 100});
  world.step(0.02f);
  // The release is at a different point from the press but still inside Right: the item has to
  // match, not the position.
  world.input().pushPointerUp({455, 650});
  world.step(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"Left", "Right"}));

  right->setInteractable(false);
  tapAt({460, 640});
  EXPECT_EQ(log.size(), 2u) << "a button that is not interactable does not click";
  // The button's own flag is restored first, so that only the group can be what blocks the next
  // tap.
  right->setInteractable(true);
  right->gameObject().addComponent<CanvasGroup>()->interactable = false;
  tapAt({460, 640});
  EXPECT_EQ(log.size(), 2u) << "nor one under a non-interactable group";
  EXPECT_EQ(right->currentState(), SelectionState::Disabled);
}

// Records select and deselect events of its object.
class SelectProbe : public Component, public SelectHandler {
 public:
  // Borrowed, and used without a null check, so it must be set before the object is first selected
  // or deselected.
  std::vector<std::string>* log = nullptr;
  void onSelect() override { log->push_back("+" + gameObject().name()); }
  void onDeselect() override { log->push_back("-" + gameObject().name()); }
};

TEST_F(UiWorld, SelectionRaisesSelectAndDeselectAndNavigates) {
  std::vector<std::string> clicks, sel;
  // A row of three buttons and one below the middle.
  const char* names[] = {"Left", "Middle", "Right", "Below"};
  const Vec3 at[] = {{-150, 0, 0}, {0, 0, 0}, {150, 0, 0}, {0, -150, 0}};
  Button* buttons[4];
  for (int i = 0; i < 4; ++i) {
    buttons[i] = button(*this, element(names[i], nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, at[i]}), clicks);
    buttons[i]->gameObject().addComponent<SelectProbe>()->log = &sel;
  }
  events->setSelectedGameObject(&buttons[0]->gameObject());
  events->navigate(MoveDirection::Right);
  events->navigate(MoveDirection::Down);
  events->navigate(MoveDirection::Down);  // nothing further down: stays
  EXPECT_EQ(events->currentSelectedGameObject()->name(), "Below");
  // The old item hears its deselect before the new one hears its select. The last move down finds
  // no target and raises nothing, so Below is not deselected and selected again.
  EXPECT_EQ(sel, (std::vector<std::string>{"+Left", "-Left", "+Middle", "-Middle", "+Below"}));
  EXPECT_TRUE(buttons[3]->isSelected());
  EXPECT_EQ(buttons[3]->currentState(), SelectionState::Selected);

  // Submit presses the selected button.
  world.input().pushKey(Key::Submit);
  world.step(0.02f);
  EXPECT_EQ(clicks, std::vector<std::string>{"Below"});

  // Explicit navigation overrides the geometry; a non-interactable neighbour is skipped.
  buttons[3]->navigation.mode = NavigationMode::Explicit;
  // By position, Middle is the button above Below; linking to Right instead makes it visible that
  // the explicit link was followed.
  buttons[3]->navigation.selectOnUp = buttons[2];
  events->navigate(MoveDirection::Up);
  EXPECT_EQ(events->currentSelectedGameObject()->name(), "Right");
  // Middle lies between Right and Left, so a move left has to pass over it.
  buttons[1]->setInteractable(false);
  events->navigate(MoveDirection::Left);
  EXPECT_EQ(events->currentSelectedGameObject()->name(), "Left");

  // Pressing empty space clears the selection.
  sel.clear();
  tapAt({20, 20});
  EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
  // Clearing the selection raises one deselect and no select, as no new item takes its place.
  EXPECT_EQ(sel, std::vector<std::string>{"-Left"});
}

TEST_F(UiWorld, ToggleSliderAndInputFieldRaiseTheirEvents) {
  RectTransform* tr = element("Toggle", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {0, 300, 0}});
  tr->gameObject().addComponent<Image>();
  auto* toggle = tr->gameObject().addComponent<Toggle>();
  Image* check = image("Check", &tr->gameObject(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 50}, {0, 0, 0}});
  // The check mark lies over the middle of the toggle, so it must let the pointer through for the
  // tap to land on the toggle's own image.
  check->raycastTarget = false;
  toggle->graphic = check;
  // Starting from off makes the two taps read true, then false, and leaves the check mark hidden
  // at the end.
  toggle->setIsOnWithoutNotify(false);
  std::vector<bool> toggled;
  toggle->onValueChanged.add([&](bool on) { toggled.push_back(on); });
  tapAt({360, 940});
  tapAt({360, 940});
  EXPECT_EQ(toggled, (std::vector<bool>{true, false}));
  EXPECT_FALSE(check->enabled());

  // A 200-wide slider centred on the screen: x 260 .. 460.
  RectTransform* sr = element("Slider", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 40}, {0, 0, 0}});
  sr->gameObject().addComponent<Image>();
  auto* slider = sr->gameObject().addComponent<Slider>();
  RectTransform* fill = element("Fill", &sr->gameObject(), {{0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0, 0}});
  slider->fillRect = fill;
  std::vector<float> values;
  slider->onValueChanged.add([&](float v) { values.push_back(v); });
  world.input().pushPointerDown({310, 640});
  world.step(0.02f);
  world.input().pushPointerMove({410, 650});
  world.step(0.02f);
  world.input().pushPointerMove({900, 650});  // dragged past the end: clamped
  world.step(0.02f);
  world.input().pushPointerUp({900, 650});
  world.step(0.02f);
  ASSERT_EQ(values.size(), 3u);
  // The value is the pointer's share of the width: (310 - 260) / 200 = 0.25 and (410 - 260) / 200
  // = 0.75. At x 900 the share would be 3.2, which is clamped to 1; the drag goes on although the
  // pointer has left the slider.
  EXPECT_NEAR(values[0], 0.25f, 1e-5f);
  EXPECT_NEAR(values[1], 0.75f, 1e-5f);
  EXPECT_EQ(values[2], 1.0f);
  // The fill shows the value through its right anchor, which stands at 1 for a full slider.
  EXPECT_EQ(fill->anchorMax(), Vec2(1, 1));
  slider->setValue(-3);
  EXPECT_EQ(slider->value(), 0.0f);

  RectTransform* ir = element("Name", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 60}, {0, -300, 0}});
  ir->gameObject().addComponent<Image>();
  auto* field = ir->gameObject().addComponent<InputField>();
  auto* label = element("Label", &ir->gameObject())->gameObject().addComponent<Text>();
  label->raycastTarget = false;
  field->textComponent = label;
  field->characterLimit = 5;
  std::vector<std::string> ended;
  field->onEndEdit.add([&](const std::string& t) { ended.push_back(t); });
  tapAt({360, 340});
  EXPECT_TRUE(field->isFocused());
  // The limit counts characters, not bytes: "Zoë" uses three of the five places although it is
  // four bytes in UTF-8. Only "Sm" of "Smith" then fits, and the backspace removes the m.
  events->textInput("Zoë");
  events->textInput("Smith");
  events->backspace();
  EXPECT_EQ(field->text(), "ZoëS");  // cut at five code points, then one taken back
  EXPECT_EQ(label->text(), "ZoëS");
  // Typing alone does not end an edit; the callback waits for a submit or the loss of the
  // selection.
  EXPECT_TRUE(ended.empty());
  world.input().pushKey(Key::Submit);
  world.step(0.02f);
  EXPECT_EQ(ended, std::vector<std::string>{"ZoëS"});
  EXPECT_FALSE(field->isFocused());
  // Editing again and moving the selection away also ends the edit, once.
  tapAt({360, 340});
  tapAt({20, 20});
  EXPECT_EQ(ended.size(), 2u);

  // The type is set before the text because setText filters by it: the letter is dropped, while
  // the leading minus and the digits stay.
  field->contentType = ContentType::IntegerNumber;
  field->setText("-12a3");
  EXPECT_EQ(field->text(), "-123");
}

TEST_F(UiWorld, ClickByNameFindsOnlyWhatAPlayerCouldClick) {
  std::vector<std::string> log;
  Button* play = button(*this, element("Play", nullptr), log);
  std::string error;
  EXPECT_TRUE(clickByName(world, "Play", error)) << error;
  EXPECT_EQ(log, std::vector<std::string>{"Play"});

  struct Case {
    const char* what;
    std::function<void()> change, undo;
    const char* reason;
  };
  // Each case spoils one condition, expects a refusal that names it, then restores it and expects
  // a click to succeed, so no case can hide behind an earlier one. The undo for the transparent
  // group also steps the world, so that the destroyed group is gone before the next click.
  const Case cases[] = {
      {"inactive", [&] { play->gameObject().setActive(false); }, [&] { play->gameObject().setActive(true); }, "inactive"},
      {"not interactable", [&] { play->setInteractable(false); }, [&] { play->setInteractable(true); }, "not interactable"},
      {"transparent group", [&] { canvasObj->addComponent<CanvasGroup>()->alpha = 0; },
       [&] { world.destroy(canvasObj->getComponent<CanvasGroup>()); world.step(0.02f); }, "transparent"},
      {"off screen", [&] { play->gameObject().getComponent<RectTransform>()->setAnchoredPosition({2000, 0}); },
       [&] { play->gameObject().getComponent<RectTransform>()->setAnchoredPosition({0, 0}); }, "off screen"},
      {"nothing drawn", [&] { play->gameObject().getComponent<Image>()->setEnabled(false); },
       [&] { play->gameObject().getComponent<Image>()->setEnabled(true); }, "draws nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    EXPECT_FALSE(clickByName(world, "Play", error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    c.undo();
    EXPECT_TRUE(clickByName(world, "Play", error)) << error;
  }
  // One click from the start and one after each undo make 1 + 5 = 6; the refused attempts must add
  // none.
  EXPECT_EQ(log.size(), 1u + std::size(cases));
  EXPECT_FALSE(clickByName(world, "Nope", error));
  EXPECT_NE(error.find("no UI item named \"Nope\""), std::string::npos) << error;

  // Two items of the same name: the one on top is clicked.
  GameObject* popup = world.createObject("Popup");
  popup->addComponent<RectTransform>();
  popup->addComponent<Canvas>()->sortingOrder = 10;
  std::vector<std::string> popupLog;
  button(*this, element("Play", popup), popupLog);
  EXPECT_TRUE(clickByName(world, "Play", error));
  EXPECT_EQ(popupLog.size(), 1u);
  // The unchanged count shows that the lower Play was not clicked along with the one in the popup.
  EXPECT_EQ(log.size(), 1u + std::size(cases));
}

}  // namespace
}  // namespace uitest
