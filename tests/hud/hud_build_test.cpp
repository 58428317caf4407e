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

#include <filesystem>
#include <fstream>
#include <string>

namespace {

class HudBuildTest : public hudtest::WorldTest {
 protected:
  void TearDown() override {
    world_.reset();
    HudCalls::reset();
    WorldTest::TearDown();
  }
};

TEST_F(HudBuildTest, TheSceneGetsTheHubItsManagersAndTheirScreensAndABrokenTemplateIsLeftOut) {
  std::string file = (std::filesystem::temp_directory_path() / "hv-hud-broken.json").string();
  std::ofstream(file) << R"({"name": "Broken", "screen": {"class": "GuiItemsManagerExtended"},
                             "root": {"canvas": {}, "children": [{"name": "A", "imagee": {}}]}})";
  AddHudScreenTemplates({{"Broken", file, eScreenManager::Popup}});
  engine::GameObject* ringFlame = world().createObject("RingFlame");
  SideControlParts parts;
  parts.ringFlame = ringFlame;
  GUIHandler* hub = BuildHud(world(), parts);
  ASSERT_NE(hub, nullptr);

  bool named = false;
  for (const std::string& line : engine::log::recent())
    named = named || (line.find(file) != std::string::npos && line.find("root.children[0].imagee") != std::string::npos);
  EXPECT_TRUE(named) << "the log names the file and the field";

  EXPECT_NE(DataHandler::_instance.get(), nullptr);
  ASSERT_NE(SoundHandler::instance.get(), nullptr);
  EXPECT_EQ(SoundHandler::instance->_AcGoalPerfect->name(), "BasketPerfect");
  EXPECT_TRUE(ShotSoundHook::sCurrent.Connected());
  EXPECT_TRUE(GuiHubHook::sCurrent.Connected());
  EXPECT_NE(world().findObjectOfType<engine::EventSystem>(), nullptr);
  EXPECT_EQ(HudCalls::RingFlame(), ringFlame);
  for (auto [which, name] : {std::pair{eScreenManager::Main, "MainScreenManager"},
                             std::pair{eScreenManager::Sub, "SubScreenManager"},
                             std::pair{eScreenManager::Popup, "PopupScreenManager"}}) {
    ScreenManager* m = hub->Manager(which);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->gameObject().name(), name);
  }
  Step();
  for (const HudScreenTemplate& t : HudPlayScreenTemplates()) {
    SCOPED_TRACE(t.screen);
    hub->Manager(t.manager)->LoadGUIItemManager(t.screen);
    EXPECT_NE(hub->Manager(t.manager)->GetGUIItemManagerWithName(t.screen), nullptr);
  }
  hub->Manager(eScreenManager::Popup)->LoadGUIItemManager("Broken");
  EXPECT_EQ(hub->Manager(eScreenManager::Popup)->GetGUIItemManagerWithName("Broken"), nullptr);
}

}  // namespace
