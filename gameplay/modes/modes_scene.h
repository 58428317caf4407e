// The game modes' part of the game scene: the GameModeHandler, on the game manager's object.
#pragma once

namespace engine {
class World;
}
struct SideControlParts;

void attachGameModeComponents(engine::World& world, SideControlParts& parts);
