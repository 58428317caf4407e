#include "gameplay/tutorial/tutorial_scene.h"

#include "gameplay/scene/side_control_scene.h"
#include "gameplay/tutorial/tutorial_calls.h"
#include "gameplay/tutorial/tutorial_page.h"

#include "engine/core/world.h"

#include <string>

void BuildTutorial(engine::World& world, SideControlParts&) {
  std::string error;
  RegisterTutorialPrefab(world, error);
}

void AddTutorialToSideControl() { addSideControlContributor(kTutorialContributorOrder, BuildTutorial); }
