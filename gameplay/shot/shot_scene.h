// The shot's part of the game scene "SideControl": the game manager and the object registry,
// the flick control on the shooter (with the stage's flick tunables), the ball template
// "_Goball" (rigid body, sphere collider, ball handler, fade-out, materials), the camera shake.
#pragma once

namespace engine {
class World;
}
struct SideControlParts;

// Settings of the ball template (the flick's own tunables come with the stage's parts).
struct ShotSettings {
  float ballMass = 0.6f;  // kilograms
};

// The settings attachShotComponents uses (tests may change them before the scene loads).
ShotSettings& shotSettings();

// Adds the shot's objects and components to a stage that has been built.
void attachShotComponents(engine::World& world, SideControlParts& parts);

// Registers the shot's and the game modes' contributors with the scene "SideControl"; call
// once before the scene is first loaded.
void registerShotArea();

// Contributor orders: after the stage, before areas that look these components up.
inline constexpr int kShotContributorOrder = 100;
inline constexpr int kModesContributorOrder = 110;
