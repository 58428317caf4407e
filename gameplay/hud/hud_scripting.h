// The HUD's part of scripted play: the verbs "click" (the visible, interactable UI item of an
// object name) and "wait_screen" (until a screen of that name is loaded on any of the hub's
// managers), and the report fields "screens", "sounds", "data" and "bridge".
#pragma once

#include <nlohmann/json.hpp>

namespace engine {
class World;
}

// Registers the verbs and fields with the script registry and switches the sound play log on;
// call once before a scripted run's first scene.
void registerHudScripting();

// The report fields, for tests and tools.
nlohmann::json HudScreensReport();  // {"main": [...], "sub": [...], "popup": [...]} in load order
nlohmann::json HudSoundsReport();   // [{"t": 3.1, "clip": "BasketPerfect"}, ...]
nlohmann::json HudDataReport();     // DataHandler's fields, or {} without one
nlohmann::json HudBridgeReport();   // the bridge's requests, or [] without a bridge
