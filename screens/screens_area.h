// The screens' part of the game: their classes registered by name, their templates handed to
// the HUD hub's managers for every load of the game scene, and the splash scene. Call once at
// start-up, before the first scene loads.
#pragma once

#include <string>

namespace engine {
class World;
}

// False with the reason when the splash template cannot be read (the rest is registered).
bool registerScreensArea(engine::World& pWorld, std::string& pError);
