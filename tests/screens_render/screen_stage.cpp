/*
 * Builds a world with the game's HUD and its screen managers, brings one screen template up in it
 * and steps frames until its entry has settled, ready to be judged. setUp must succeed before the
 * other calls, which use the world and the hub unchecked. open then loads a screen and keeps a
 * reference to its root, which click and screen read and which turns null when the screen goes
 * away. Failures come back as text rather than as exceptions or asserts.
 */
#include "tests/screens_render/screen_stage.h"

#include "gameplay/data_handler.h"
#include "gameplay/hud/gui_handler.h"
#include "gameplay/hud/hud_scene.h"
#include "gameplay/modes/game_mode_handler.h"
#include "gameplay/scene/side_control_scene.h"
#include "gameplay/shot/bb_game_manager.h"
#include "gameplay/tutorial/tutorial_page.h"
#include "gui/gui_items_manager.h"
#include "gui/screen_manager.h"
#include "screens/bonus_timer_source.h"
#include "screens/screens_area.h"

#include "bridge/desktop_ad_stand_in.h"
#include "online/online_panels.h"
#include "rewards/rewards_area.h"

#include "engine/core/log.h"
#include "engine/scene3d/content_path.h"
#include "engine/scene3d/screen.h"
#include "engine/ui/ui_query.h"
#include "engine/ui/ui_template.h"

#include <algorithm>
#include <filesystem>

namespace screensrender {
using namespace engine;

std::vector<std::string> ScreenTemplateFiles() {
  std::vector<std::string> out;
  for (const char* folder : {"ui/screens", "ui/menus", "ui/shop", "ui/tutorial", "ui/rewards", "ui/ads", "ui/online"}) {
    std::vector<std::string> files;
    // With an error code, a folder that cannot be opened gives an empty range instead of throwing,
    // so it simply adds no files.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(contentFile(folder), ec))
      if (entry.is_regular_file() && entry.path().extension() == ".json")
        files.push_back(std::string(folder) + "/" + entry.path().filename().string());
    // Directory order is unspecified; sorting within each folder keeps the list the same from run
    // to run.
    std::sort(files.begin(), files.end());
    out.insert(out.end(), files.begin(), files.end());
  }
  return out;
}

ScreenStage::ScreenStage() = default;
ScreenStage::~ScreenStage() {
  // The world goes first, so nothing its objects do while being destroyed can undo the resets
  // below.
  world_.reset();
  // What the game keeps across scene loads must not leak into the next screen's stage.
  BBGameManager::_siGameState = 0;
  BonusTimeSource::Install(nullptr);
}

void ScreenStage::playing(int siGameState) {
  // Set before the manager's components exist, so they find the state in place from their first
  // moment. State 2 gives TimeAttack, any other value Arcade.
  BBGameManager::_siGameState = siGameState;
  GameObject* manager = world_->createObject("GameManager");
  auto* game = manager->addComponent<BBGameManager>();
  game->_eGameTypes = siGameState == 2 ? eGameTypes::TimeAttack : eGameTypes::Arcade;
  manager->addComponent<GameModeHandler>();
  frames(1);
}

std::vector<const GameObject*> ScreenStage::managers() const {
  std::vector<const GameObject*> out;
  for (ScreenManager* m : {hub_->_MainScreenManager.get(), hub_->_SubScreenManager.get(), hub_->_PopupScreenManager.get()})
    if (m) out.push_back(&m->gameObject());
  return out;
}

std::vector<const GameObject*> ScreenStage::loadedScreens() const {
  std::vector<const GameObject*> out;
  for (ScreenManager* m : {hub_->_MainScreenManager.get(), hub_->_SubScreenManager.get(), hub_->_PopupScreenManager.get()})
    if (m)
      for (GUIItemsManager* s : m->GetCurrentManagers()) out.push_back(&s->gameObject());
  return out;
}

DataHandler* ScreenStage::data() const { return DataHandler::_instance.get(); }
GameModeHandler* ScreenStage::modes() const { return GameModeHandler::_instance.get(); }

std::string ScreenStage::click(const std::string& name) {
  std::string error;
  if (!clickByName(*world_, name, error)) return error;
  frames(2);
  // Waits at most 600 frames, and unlike open it does not report a screen that is still animating
  // after that. An object without a GUIItemsManager ends the wait at once.
  for (int i = 0; i < 600 && screen() && screen()->IsAnimating(); ++i) frames(1);
  frames(30);
  if (!root_) return "the screen went away after the click on " + name;
  return {};
}

bool ScreenStage::setUp(int width, int height, std::string& error) {
  log::setEchoToStderr(false);
  world_ = std::make_unique<World>();
  world_->input().setScreenSize(width, height);
  screen::setSize(width, height);
  if (!registerScreensArea(*world_, error)) return false;
  if (!RegisterTutorialPrefab(*world_, error)) return false;
  registerRewardsArea(*world_, true);
  DesktopAdStandIn::RegisterTemplateMethods();
  // The online panels' landscape rects.
  RegisterOnlineTemplateKeys();
  SideControlParts parts;
  // The hourly bonus and the daily streak as the game scene has them (a first start).
  BuildRewardsObjects(*world_);
  hub_ = BuildHud(*world_, parts);
  if (!hub_) {
    error = "the HUD hub was not built";
    return false;
  }
  frames(1);
  return true;
}

void ScreenStage::frames(int n) {
  for (int i = 0; i < n; ++i) world_->step(kDt);
}

// Null in two cases: the root is gone, or it was built from a prefab or bare template that carries
// no GUIItemsManager.
GUIItemsManager* ScreenStage::screen() const {
  GameObject* root = root_.get();
  return root ? root->getComponent<GUIItemsManager>() : nullptr;
}

// Tries three routes in turn: a screen manager that lists the template, a prefab of that name, and
// last the template itself. Returns null with the error set on failure.
GameObject* ScreenStage::open(const std::string& file, std::string& error) {
  auto tmpl = UiTemplate::loadFile(file, error);
  if (!tmpl) return nullptr;
  const std::string& name = tmpl->name();
  ScreenManager* manager = nullptr;
  for (ScreenManager* m : {hub_->_MainScreenManager.get(), hub_->_SubScreenManager.get(),
                           hub_->_PopupScreenManager.get()}) {
    if (!m) continue;
    for (const auto& t : m->_ScreenTemplates)
      if (t && t->name() == name) manager = m;
  }
  if (manager) {
    manager->LoadGUIItemManager(name);
    GUIItemsManager* s = manager->GetGUIItemManagerWithName(name);
    if (!s) {
      error = "its manager " + manager->gameObject().name() + " did not load \"" + name + "\"";
      return nullptr;
    }
    root_ = ObjectRef(&s->gameObject());
  } else if (world_->hasPrefab(name)) {
    root_ = ObjectRef(world_->instantiate(name));
  } else {
    root_ = ObjectRef(tmpl->instantiate(*world_));
  }
  if (!root_) {
    error = "\"" + name + "\" was not built";
    return nullptr;
  }
  // The entry, then a third of a second for what pops or counts in after it. Pop-ups leave by
  // themselves soon after their entry: the look judged is the one before their exit begins.
  frames(2);
  for (int i = 0; i < 600 && screen() && screen()->IsAnimating(); ++i) frames(1);
  if (screen() && screen()->IsAnimating()) {
    error = "\"" + name + "\" is still animating after ten seconds";
    return nullptr;
  }
  settled_ = 0;
  // Takes up to 20 frames but stops as soon as the screen animates again or disappears. If a
  // pop-up starts to leave in the twelfth frame, settled_ ends at 12.
  while (settled_ < 20 && root_ && !(screen() && screen()->IsAnimating())) {
    frames(1);
    ++settled_;
  }
  if (!root_) {
    error = "\"" + name + "\" went away during its entry";
    return nullptr;
  }
  return root_.get();
}

}  // namespace screensrender
