// Every menu template loads, opens in portrait and in landscape, gives every field its screen
// class reads (each on an element with the component it needs), holds every item the class
// dispatches on, and lays out inside the screen once its entry has played.
#include "screens_fixture.h"

#include "screens/game_pause.h"
#include "screens/gameover_script.h"
#include "screens/main_menu_script.h"
#include "screens/revive.h"
#include "screens/settings_script.h"

#include "gui/gui_item.h"

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace screenstest {
namespace {

// One row of the table the orientation test walks. `screen` has to equal a `MenuTemplate::screen`,
// because ManagerFor looks it up by that name. An empty `items` skips the item checks, while an
// empty `fields` still means something: a HoopScreen in that row must then have been given no
// fields at all.
struct Case {
  std::string screen;
  std::vector<std::string> fields;  // every field of the class
  std::vector<std::string> items;   // every item name the class dispatches on
};

// Field names come from the classes' own Fields() tables, so a field added to a class is expected
// of its template without touching this list. Item names are typed by hand and have to follow the
// class's dispatch when that changes.
std::vector<Case> Cases() {
  return {
      {"MainMenu_Android", MainMenuScript::Fields().Names(),
       {"Arcade", "TimeAttack", "Store", "Claim", "DailyRewards", "Settings", "Credits", "Achievements",
        "LeaderBoard", "MoreGames", "BackToMenu"}},
      {"Pause", GamePause::Fields().Names(), {"Continue", "Restart", "Mainmenu"}},
      {"Revive", Revive::Fields().Names(), {"Buy", "Watch", "Close"}},
      {"NoCoinPopup", {}, {}},
      {"Gameover", GameoverScript::Fields().Names(), {"Retry", "MainMenu", "Share", "LeaderBoard", "Info",
                                                      "Details_Button"}},
      {"LoadingCanvas", {}, {}},
      {"CreditsPage", {}, {"Back"}},
      {"SettingsCanvasAndroid", SettingsScript::Fields().Names(), {"Shadow", "PrivacyPolicy", "Back"}},
      {"SettingsCanvasAndroidRizevoze", SettingsScript::Fields().Names(),
       {"Shadow", "OptOutOn", "OptOutOff", "PrivacyPolicy", "Back"}},
      {"CurrentSelection", {}, {"Player_Change", "Ball_Change", "Next", "Back"}},
  };
}

// Finds the manager through the template's own entry, so the test opens a screen where that entry
// puts it. Null stands both for a name no template carries and for a template with Manager::None;
// the caller's ASSERT stops on either.
ScreenManager* ManagerFor(RecordingHooks& h, const std::string& screen) {
  for (const MenuTemplate& t : MenuTemplates())
    if (t.screen == screen) {
      switch (t.manager) {
        case MenuTemplate::Manager::Main: return h.main;
        case MenuTemplate::Manager::Sub: return h.sub;
        case MenuTemplate::Manager::Popup: return h.popup;
        case MenuTemplate::Manager::None: return nullptr;
      }
    }
  return nullptr;
}

// Visible graphics that stick out of the screen, as "name (x0, y0)-(x1, y1)".
std::vector<std::string> OutsideScreen(GameObject& root, Vec2 screen) {
  std::vector<Graphic*> graphics;
  root.getComponentsInChildren<Graphic>(graphics, false);
  std::vector<std::string> out;
  for (Graphic* g : graphics) {
    if (!g->enabled() || g->color.a <= 0.01f) continue;
    auto* rt = g->gameObject().getComponent<RectTransform>();
    // A rect driven by its canvas, or sitting on an object with a Canvas, is skipped: the test is
    // about what is laid out inside the canvas.
    if (!rt || rt->drivenByCanvas()) continue;
    if (g->gameObject().getComponent<Canvas>()) continue;
    UiRect r = rt->screenBounds();
    // Two pixels of tolerance: on a 720 wide screen a right edge at 722 passes and one at 723 is
    // reported.
    const float slack = 2;
    if (r.min.x < -slack || r.min.y < -slack || r.max().x > screen.x + slack || r.max().y > screen.y + slack)
      out.push_back(fmt::format("{} ({:.0f}, {:.0f})-({:.0f}, {:.0f})", g->gameObject().name(), r.min.x, r.min.y,
                                r.max().x, r.max().y));
  }
  return out;
}

class TemplatesTest : public ScreensWorld, public ::testing::WithParamInterface<bool> {};

TEST_P(TemplatesTest, EveryScreenOpensWithItsFieldsAndItemsInsideTheScreen) {
  const bool landscape = GetParam();
  const Vec2 size = landscape ? Vec2(1280, 720) : Vec2(720, 1280);
  // The size is set and one frame run before the first screen opens, so the templates open in the
  // orientation under test.
  world->input().setScreenSize(static_cast<int>(size.x), static_cast<int>(size.y));
  frames(1);
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.screen + (landscape ? " (landscape)" : " (portrait)"));
    ScreenManager* m = ManagerFor(hooks, c.screen);
    ASSERT_NE(m, nullptr);
    GUIItemsManager* screen = open(m, c.screen);
    ASSERT_NE(screen, nullptr);
    // Revive opens in its final look and only turns at its first frame: let that finish.
    frames(2);
    // Bounds taken during the entry would catch elements still on their way in, so the animation
    // has to end first, with 30 more frames to settle.
    framesUntil([&] { return !screen->IsAnimating(); });
    frames(30);
    EXPECT_EQ(screen->Orientation(), landscape ? eGUIOrientation::LandScape : eGUIOrientation::Portrait);

    if (auto* hoop = dynamic_cast<HoopScreen*>(screen)) {
      // Both lists are sorted copies, so the order of fields in the template is free, but a
      // missing, extra or doubled name fails.
      std::vector<std::string> given = hoop->GivenFields();
      std::sort(given.begin(), given.end());
      std::vector<std::string> expected = c.fields;
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(given, expected);
      EXPECT_TRUE(hoop->UnresolvedFields().empty()) << fmt::format("{}", fmt::join(hoop->UnresolvedFields(), ", "));
    }
    for (const std::string& item : c.items) {
      // The lookup is by name among the descendants, and the GUIItem has to be on that same object
      // and point back to this screen, or its events would go to another one.
      GameObject* o = screen->gameObject().findDescendant(item);
      ASSERT_NE(o, nullptr) << item;
      auto* gui = o->getComponent<GUIItem>();
      ASSERT_NE(gui, nullptr) << item << " has no GUI item";
      EXPECT_EQ(gui->_GuiItemsManager.get(), screen) << item << " reports elsewhere";
    }
    std::vector<std::string> outside = OutsideScreen(screen->gameObject(), size);
    EXPECT_TRUE(outside.empty()) << fmt::format("{}", fmt::join(outside, "; "));
    // The screen is taken down and a frame run before the next row, so one row's screen does not
    // stay open under the next.
    m->RemoveGUIItemManager(c.screen);
    frames(1);
  }
}

// The parameter is `landscape`: false gives the suffix Portrait, true gives Landscape.
INSTANTIATE_TEST_SUITE_P(Orientations, TemplatesTest, ::testing::Values(false, true),
                         [](const auto& pInfo) { return pInfo.param ? std::string("Landscape") : std::string("Portrait"); });

// The name inside the file has to match the registered screen name. RegisterScreenClasses runs
// first because a template's "screen" block names its class.
TEST(MenuTemplateFiles, LoadAndNameTheirScreen) {
  log::setEchoToStderr(false);
  RegisterScreenClasses();
  for (const MenuTemplate& t : MenuTemplates()) {
    std::string error;
    auto tmpl = UiTemplate::loadFile(t.file, error);
    ASSERT_TRUE(tmpl) << error;
    EXPECT_EQ(tmpl->name(), t.screen);
  }
}

// Two refusals built on one small document. The first error must name the file and the key
// `screen._TeScore`; the second swaps the key and must name the element "Nowhere", which the bare
// root does not contain.
TEST(MenuTemplateFiles, AWrongFieldIsRefusedWithFileAndField) {
  log::setEchoToStderr(false);
  RegisterScreenClasses();
  nlohmann::json doc = {{"name", "Pause"},
                        {"root", {{"canvas", nlohmann::json::object()}}},
                        {"screen", {{"class", "GamePause"}, {"_TeScore", "Nowhere"}}}};
  std::string error;
  EXPECT_FALSE(UiTemplate::parse(doc, "ui/menus/Broken.json", error));
  EXPECT_NE(error.find("ui/menus/Broken.json"), std::string::npos) << error;
  EXPECT_NE(error.find("screen._TeScore"), std::string::npos) << error;

  doc["screen"] = {{"class", "GamePause"}, {"_TeTotalBalls", "Nowhere"}};
  EXPECT_FALSE(UiTemplate::parse(doc, "ui/menus/Broken.json", error));
  EXPECT_NE(error.find("Nowhere"), std::string::npos) << error;
}

}  // namespace
}  // namespace screenstest
