// The shot's part of the game scene "SideControl": the game manager and the object registry,
// the flick control on the shooter, the ball template "_Goball" (rigid body, sphere collider,
// ball handler, fade-out, materials), the camera shake, and the settings that tune a flick.
#pragma once

#include "engine/core/math.h"

namespace engine {
class World;
}
struct SideControlParts;

// The flick's scene settings: chosen so that a natural flick of a few centimetres on a phone
// (about 250 to 450 pixels on the 720 × 1280 reference screen) scores from the usual spots.
struct ShotSettings {
  float minVelocityMagnitude = 1.0f;
  float maxVelocityMagnitude = 9.0f;
  // The hand point in the shooter's frame (x is forced to 0 anyway): above the head, a little
  // in front, where the throw clip releases the ball.
  engine::Vec3 handPoint{0.0f, 2.25f, 0.25f};
  float ballMass = 0.6f;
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
