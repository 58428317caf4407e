/*
 * Connects the screens to the game at start-up: classes and desktop panels first, then the menu
 * templates sorted by screen manager, and the splash scene last. Only the splash step can report
 * failure, and its result is returned.
 */
#include "screens/screens_area.h"

#include "screens/desktop_panels.h"
#include "screens/screen_classes.h"
#include "screens/splash_screen_handler.h"

#include "gameplay/hud/hud_scene.h"

#include <vector>

bool registerScreensArea(engine::World& pWorld, std::string& pError) {
  RegisterScreenClasses();
  ConnectDesktopPanels();
  // Guards only the template list, so a repeated call does not add it twice.
  static bool added = false;
  if (!added) {
    added = true;
    std::vector<HudScreenTemplate> list;
    for (const MenuTemplate& t : MenuTemplates()) {
      switch (t.manager) {
        case MenuTemplate::Manager::Main: list.push_back({t.screen, t.file, eScreenManager::Main}); break;
        case MenuTemplate::Manager::Sub: list.push_back({t.screen, t.file, eScreenManager::Sub}); break;
        case MenuTemplate::Manager::Popup: list.push_back({t.screen, t.file, eScreenManager::Popup}); break;
        case MenuTemplate::Manager::None: break;  // the splash canvas belongs to its own scene
      }
    }
    AddHudScreenTemplates(list);
  }
  return RegisterSplashScene(pWorld, pError);
}
