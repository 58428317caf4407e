// The HUD's part of the game scene "SideControl": the sound manager, the event system, and
// GUIHandler with its three screen managers and their templates (the play screens of
// content/ui/screens and any other area's screens added here), linked to the play classes.
#pragma once

#include "gameplay/shot/hooks/gui_hub_hook.h"

#include <string>
#include <vector>

namespace engine {
class World;
}
struct SideControlParts;
class GUIHandler;

// One screen template for one of the hub's managers; the file is relative to the content root.
struct HudScreenTemplate {
  std::string screen;
  std::string file;
  eScreenManager manager;
};

// The play screens this area ships (portrait and landscape in each file).
const std::vector<HudScreenTemplate>& HudPlayScreenTemplates();
// Screens of other areas (menus, pause, revive, game over ...), loaded into the same managers;
// add them before the scene loads, after their screen classes are registered.
void AddHudScreenTemplates(const std::vector<HudScreenTemplate>& pTemplates);

// Builds the HUD on a stage: the data store (DataHandler with DefaultCoins, unless the scene has
// one), SoundHandler, an EventSystem (unless the scene has one), GUIHandler
// with "MainScreenManager", "SubScreenManager" and "PopupScreenManager" drawing through the UI
// camera, every template loaded (a template that fails to load is logged with its file and field
// and left out), and the HUD's calls linked to the play classes.
GUIHandler* BuildHud(engine::World& pWorld, SideControlParts& pParts);

// Registers the screen classes and the contributor; call once before the scene first loads.
void registerHudArea();

// Before the shot (100): components update in the order they were made, and the event system
// must hear a press on the pause button before the flick control does, so that the press starts
// no flick.
inline constexpr int kHudContributorOrder = 50;
