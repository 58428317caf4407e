// The prefabs the levels make: one per level pack (an object carrying the pack's LevelEditor)
// and the obstacle, a blocking hand with its ObstacleHandler and block particle.
#pragma once

#include "gameplay/levels/level_pack_loader.h"

#include "engine/scene3d/color.h"

namespace engine {
class World;
}

struct ObstacleLook {
  engine::Color skin, sleeve;
  float firstShotDelay = 1.5f;    // the template's own firing delay: the first shot comes after it
  float firedBallLifetime = 8.0f;
};

inline constexpr const char* kObstaclePrefab = "Obstacle";

void registerObstaclePrefab(engine::World& world, const ObstacleLook& look);
// Registers a prefab named after each pack of the set.
void registerLevelPackPrefabs(engine::World& world, const LevelPackSet& packs);
