// The HUD's scene part on a bare stage: what it builds (data store, sound manager with the game's
// clips, event system, the hub and its three managers with the play screens), and a malformed
// screen template left out with its file and field in the log while the others still load.
#include "hud_test_support.h"

#include "gameplay/data_handler.h"
#include "gameplay/hud/gui_handler.h"
#include "gameplay/hud/hud_calls.h"
#include "gameplay/hud/hud_scene.h"
#include "gameplay/scene/side_control_scene.h"
#include "gameplay/shot/hooks/gui_hub_hook.h"
#include "gameplay/shot/hooks/shot_sound_hook.h"
#include "gameplay/sound/sound_handler.h"

#include "gui/screen_manager.h"

#include "engine/core/log.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_template.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A template's tree as text: names, activity, rects and the order of each element's parts.
void Shape(const engine::UiTemplate::Element& e, std::string& out) {
  // Writes one element and then its children in list order. "+" or "-" gives its activity, "r"
  // marks a rect, and "!" marks a part whose spawner is empty. An active "A" with a rect, one part
  // of order 0 and no children becomes "A+r[0,]()". The values inside a part are not written, so
  // two trees that differ in nothing but those have the same text.
  out += e.name + (e.active ? "+" : "-") + (e.hasRect ? "r" : "") + "[";
  for (const auto& [order, spawner] : e.spawners) out += std::to_string(order) + (spawner ? "," : "!,");
  out += "](";
  for (const auto& c : e.children) Shape(c, out);
  out += ")";
}

std::string Shape(const engine::UiTemplate& t) {
  std::string out = t.name() + ":";
  Shape(t.root(), out);
  return out;
}

class HudBuildTest : public hudtest::WorldTest {
 protected:
  // The world goes first, while the HUD's calls are still bound, so objects destroyed with it can
  // still make them. The base class then resets a world that is already empty, which does nothing.
  void TearDown() override {
    world_.reset();
    HudCalls::reset();
    WorldTest::TearDown();
  }
};

TEST_F(HudBuildTest, TheSceneGetsTheHubItsManagersAndTheirScreensAndABrokenTemplateIsLeftOut) {
  std::string file = (std::filesystem::temp_directory_path() / "hv-hud-broken.json").string();
  // The stream is a temporary that closes at the end of this statement, so the whole text is on
  // disk before BuildHud reads it. The misspelt "imagee" key is the one fault the log must point
  // at.
  std::ofstream(file) << R"({"name": "Broken", "screen": {"class": "GuiItemsManagerExtended"},
                             "root": {"canvas": {}, "children": [{"name": "A", "imagee": {}}]}})";
  // The registration has to come before BuildHud, which must meet the broken file while it builds.
  AddHudScreenTemplates({{"Broken", file, eScreenManager::Popup}});
  engine::GameObject* ringFlame = world().createObject("RingFlame");
  SideControlParts parts;
  parts.ringFlame = ringFlame;
  GUIHandler* hub = BuildHud(world(), parts);
  ASSERT_NE(hub, nullptr);

  // The file and the field must stand in the same log line. The index in "root.children[0].imagee"
  // is that of the first child, "A".
  bool named = false;
  for (const std::string& line : engine::log::recent())
    named = named || (line.find(file) != std::string::npos && line.find("root.children[0].imagee") != std::string::npos);
  EXPECT_TRUE(named) << "the log names the file and the field";

  EXPECT_NE(DataHandler::_instance.get(), nullptr);
  // An ASSERT and not an EXPECT, because the next check reads through this pointer.
  ASSERT_NE(SoundHandler::instance.get(), nullptr);
  EXPECT_EQ(SoundHandler::instance->_AcGoalPerfect->name(), "BasketPerfect");
  EXPECT_TRUE(ShotSoundHook::sCurrent.Connected());
  EXPECT_TRUE(GuiHubHook::sCurrent.Connected());
  EXPECT_NE(world().findObjectOfType<engine::EventSystem>(), nullptr);
  EXPECT_EQ(HudCalls::RingFlame(), ringFlame);
  // Looking up by enum value and comparing the object's name catches two managers wired the wrong
  // way round, which a null check would miss.
  for (auto [which, name] : {std::pair{eScreenManager::Main, "MainScreenManager"},
                             std::pair{eScreenManager::Sub, "SubScreenManager"},
                             std::pair{eScreenManager::Popup, "PopupScreenManager"}}) {
    ScreenManager* m = hub->Manager(which);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->gameObject().name(), name);
  }
  // One frame runs on the new hub before screens are loaded into its managers.
  Step();
  for (const HudScreenTemplate& t : HudPlayScreenTemplates()) {
    SCOPED_TRACE(t.screen);
    hub->Manager(t.manager)->LoadGUIItemManager(t.screen);
    EXPECT_NE(hub->Manager(t.manager)->GetGUIItemManagerWithName(t.screen), nullptr);
  }
  // Asking for the left-out screen by name must be harmless: the load returns and the manager
  // still has no such screen.
  hub->Manager(eScreenManager::Popup)->LoadGUIItemManager("Broken");
  EXPECT_EQ(hub->Manager(eScreenManager::Popup)->GetGUIItemManagerWithName("Broken"), nullptr);
}

TEST_F(HudBuildTest, TemplatesReadTogetherAreTheOnesReadAloneAndEachFaultIsLoggedOnceInListOrder) {
  const auto dir = std::filesystem::temp_directory_path();
  const std::string second = (dir / "hv-hud-broken-second.json").string();
  const std::string first = (dir / "hv-hud-broken-first.json").string();
  // The two faults differ in kind: an unknown key on the root here, and a number where a child's
  // name should be text in the next file.
  std::ofstream(second) << R"({"name": "BrokenSecond", "root": {"canvas": {}, "imgae": {}}})";
  std::ofstream(first) << R"({"name": "BrokenFirst", "root": {"canvas": {}, "children": [{"name": 5}]}})";
  // "second" is registered before "first", against their alphabetical order, so log lines sorted
  // by file name would fail the order check below.
  AddHudScreenTemplates({{"BrokenSecond", second, eScreenManager::Popup}, {"BrokenFirst", first, eScreenManager::Sub}});
  // Keeps the lines with the left-out message, so other logging during the build cannot upset the
  // count.
  auto leftOut = [] {
    std::vector<std::string> lines;
    for (const std::string& line : engine::log::recent())
      if (line.find("screen template left out") != std::string::npos) lines.push_back(line);
    return lines;
  };
  // Must come before BuildHud, so that the lines collected afterwards stem from this build.
  engine::log::clearRecent();
  SideControlParts parts;
  parts.ringFlame = world().createObject("RingFlame");
  GUIHandler* hub = BuildHud(world(), parts);
  ASSERT_NE(hub, nullptr);
  // In the order the hub lists them, whichever was read first.
  const std::vector<std::string> lines = leftOut();
  // Stops the test here on a wrong count, as the next two lines index into the list.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find(second), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find(first), std::string::npos) << lines[1];

  for (const HudScreenTemplate& t : HudPlayScreenTemplates()) {
    SCOPED_TRACE(t.file);
    std::string error;
    // Reads the same file again on its own, as the reference for the template that the hub got
    // from the joint read.
    auto alone = engine::UiTemplate::loadFile(t.file, error);
    ASSERT_NE(alone, nullptr) << error;
    const auto& kept = hub->Manager(t.manager)->_ScreenTemplates;
    // Matches the name inside the template against the name in the screen list, so the two must
    // agree for the screen to be found.
    auto it = std::find_if(kept.begin(), kept.end(), [&](const auto& k) { return k->name() == t.screen; });
    ASSERT_NE(it, kept.end());
    EXPECT_EQ(Shape(**it), Shape(*alone));
  }

  // The next load of the scene reads nothing again and reports nothing again.
  engine::log::clearRecent();
  GUIHandler* again = BuildHud(world(), parts);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(leftOut().empty());
  // The entries are pointers, so equal lists mean that both hubs hold the very same template
  // objects and not equal copies. The first hub is still read here, so it has to outlive the
  // second build.
  EXPECT_EQ(again->Manager(eScreenManager::Main)->_ScreenTemplates, hub->Manager(eScreenManager::Main)->_ScreenTemplates);
}

}  // namespace
