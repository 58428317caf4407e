// The tutorial's part of the scene "SideControl": the overlay prefab that the game manager's
// _TutorialPage names, and the tutorial's calls bound to the scene's managers.
#pragma once

struct SideControlParts;

namespace engine {
class World;
}

// Where the tutorial runs among the scene's contributors (after the managers it binds to).
inline constexpr int kTutorialContributorOrder = 610;

// Registers BuildTutorial as a contributor of the scene; call once, before the scene loads.
void AddTutorialToSideControl();
// What the contributor does, for tests that build only some parts.
void BuildTutorial(engine::World& world, SideControlParts& parts);
