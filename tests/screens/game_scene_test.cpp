// The screens in the game's own hub: registered once, their templates reach GUIHandler's
// managers, and the screens answer through the scene's managers rather than test hooks.
#include "screens/main_menu_script.h"
#include "screens/screens_area.h"

#include "gameplay/data_handler.h"
#include "gameplay/hud/gui_handler.h"
#include "gameplay/hud/hud_scene.h"
#include "gameplay/scene/side_control_scene.h"
#include "gameplay/shot/bb_game_manager.h"
#include "gui/screen_manager.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_query.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

TEST(ScreensInTheGameHub, EveryMenuScreenLoadsOnItsManagerAndTalksToTheHub) {
  log::setEchoToStderr(false);
  World world;
  world.input().setScreenSize(720, 1280);
  std::string error;
  // Registration precedes the loads because the managers look screens up by name; a failure ends
  // the test with the reported error.
  ASSERT_TRUE(registerScreensArea(world, error)) << error;
  ASSERT_TRUE(world.hasScene("Splash"));
  world.createObject("Data")->addComponent<DataHandler>()->_TotalCoins(1234);
  SideControlParts parts;
  GUIHandler* hub = BuildHud(world, parts);
  ASSERT_NE(hub, nullptr);
  world.step(1.0f / 60);

  struct Case {
    std::string screen;
    ScreenManager* manager;
  };
  // Pairs each screen with the main, sub or popup manager it is loaded on. The table reads the
  // hub's pointers, so it can be built only after BuildHud.
  const Case cases[] = {{"MainMenu_Android", hub->_MainScreenManager.get()}, {"Pause", hub->_SubScreenManager.get()},
                        {"Revive", hub->_PopupScreenManager.get()},          {"Gameover", hub->_MainScreenManager.get()},
                        {"CreditsPage", hub->_PopupScreenManager.get()},     {"CurrentSelection", hub->_SubScreenManager.get()},
                        {"SettingsCanvasAndroid", hub->_SubScreenManager.get()},
                        {"SettingsCanvasAndroidRizevoze", hub->_SubScreenManager.get()},
                        {"NoCoinPopup", hub->_PopupScreenManager.get()},     {"LoadingCanvas", hub->_MainScreenManager.get()}};
  for (const Case& c : cases) {
    c.manager->LoadGUIItemManager(c.screen);
    EXPECT_NE(c.manager->GetGUIItemManagerWithName(c.screen), nullptr) << c.screen;
    c.manager->RemoveGUIItemManager(c.screen);
    // Gives the removal a frame to finish before the next screen loads.
    world.step(1.0f / 60);
  }

  // The menu registers its coins text with the real hub, which writes the stored coins in.
  BBGameManager::_siGameState = 2;
  // The game state has just been set to 2, so the 0 expected below has to come from the menu and
  // cannot be a leftover.
  hub->_MainScreenManager->LoadGUIItemManager("MainMenu_Android");
  for (int i = 0; i < 60; ++i) world.step(1.0f / 60);
  auto* menu = MainMenuScript::instance.get();
  ASSERT_NE(menu, nullptr);
  // The leading space is part of the displayed text; 1234 is the total given to DataHandler at the
  // start.
  EXPECT_EQ(menu->_TeCoins->text(), " 1234");
  EXPECT_EQ(BBGameManager::_siGameState, 0);
  ASSERT_TRUE(clickByName(world, "TimeAttack", error)) << error;
  // Twenty steps are a third of a second, time for the menu to leave and TapToPlay to load.
  for (int i = 0; i < 20; ++i) world.step(1.0f / 60);
  EXPECT_EQ(BBGameManager::_siGameState, 2);
  EXPECT_NE(hub->_MainScreenManager->GetGUIItemManagerWithName("TapToPlay"), nullptr);
  // The state is static and outlives this World, so it is put back for tests that run later in the
  // same process.
  BBGameManager::_siGameState = 0;
}

}  // namespace
