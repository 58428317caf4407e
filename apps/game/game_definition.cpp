#include "apps/game/game_definition.h"

#include "engine/core/log.h"

namespace hoopvane {

// Until the game scene is built, the game boots into a scene that says so plainly.
static void buildBootScene(engine::World& world) {
  world.createObject("Boot");
  engine::log::info("Hoopvane: the game scene is not built yet; this build runs the engine only");
}

engine::platform::GameDefinition makeGameDefinition(const engine::platform::ShellOptions&) {
  engine::platform::GameDefinition game;
  game.setUp = [](engine::World& world) { world.registerScene("Boot", buildBootScene); };
  game.firstScene = "Boot";
  return game;
}

}  // namespace hoopvane
