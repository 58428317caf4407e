/*
 * Puts the rules component on the GameManager object, which is found even while inactive; when
 * there is none, one is created so that play still has its rules.
 */
#include "gameplay/modes/modes_scene.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "gameplay/modes/game_mode_handler.h"
#include "gameplay/scene/side_control_scene.h"

void attachGameModeComponents(engine::World& world, SideControlParts&) {
  engine::GameObject* manager = world.findIncludingInactive("GameManager");
  if (!manager) {
    engine::log::info("SideControl: no game manager object; the game modes get their own");
    manager = world.createObject("GameManager");
  }
  manager->addComponent<GameModeHandler>();
}
