// A world holding the game's screen hub as the game scene builds it (GUIHandler with its three
// screen managers and every screen template of the game, the menus' and play screens' classes,
// the tutorial prefab), on which one screen template at a time is opened and left to finish
// its entry in the screen size given.
#pragma once

#include "engine/core/world.h"

#include <memory>
#include <string>
#include <vector>

class DataHandler;
class GameModeHandler;
class GUIHandler;
class GUIItemsManager;

namespace screensrender {

// Every screen template file of the game, relative to the content root ("ui/menus/Pause.json"),
// sorted: ui/screens, ui/menus, ui/shop, ui/tutorial, ui/rewards, ui/ads and ui/online.
std::vector<std::string> ScreenTemplateFiles();

class ScreenStage {
 public:
  static constexpr float kDt = 1.0f / 60.0f;

  ScreenStage();
  ~ScreenStage();

  // False with the reason when the hub cannot be built.
  bool setUp(int width, int height, std::string& error);
  // Opens the template the way the game does (its manager loads it, or the tutorial prefab, or
  // the template itself for the splash) and runs frames until its entry has played and a little
  // longer. The screen's root, or null with the reason.
  engine::GameObject* open(const std::string& file, std::string& error);
  // The screen class on the root, when the screen has one.
  GUIItemsManager* screen() const;
  // The root of the template opened last (null before, or once it went away).
  engine::GameObject* root() const { return root_.get(); }

  // A game in a mode (1 Arcade, 2 Time Attack) as the play classes hold it: the mode, and a game
  // manager object with the game manager and the modes handler. Call before opening.
  void playing(int siGameState);
  DataHandler* data() const;
  GameModeHandler* modes() const;
  // Clicks the UI item of that name and runs frames until the screen is still again; the reason
  // when the click cannot be made or the screen keeps moving.
  std::string click(const std::string& name);

  // Frames run after the entry had played (fewer than 20 when the screen began to leave).
  int settledFrames() const { return settled_; }

  engine::World& world() { return *world_; }
  GUIHandler* hub() const { return hub_; }
  // The three screen managers' objects, and the roots of the screens loaded on them now.
  std::vector<const engine::GameObject*> managers() const;
  std::vector<const engine::GameObject*> loadedScreens() const;
  void frames(int n);

 private:
  std::unique_ptr<engine::World> world_;
  GUIHandler* hub_ = nullptr;
  engine::ObjectRef root_;
  int settled_ = 0;
};

}  // namespace screensrender
