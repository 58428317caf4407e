// The cosmetics' part of the scene "SideControl": the effect holder with the looks of its
// effect objects, the shooter models registered for skinning, and the swipe trail with its own
// camera and prefab.
#pragma once

struct SideControlParts;

namespace engine {
class World;
}

// The layer the swipe trail draws on; only the swipe camera shows it, over everything else.
inline constexpr int kSwipeLayer = 9;
inline constexpr const char* SwipeParticlePrefab = "SwipeParticle";
// Where the cosmetics run among the scene's contributors (after the stage's own areas).
inline constexpr int kCosmeticsContributorOrder = 600;

// Registers BuildCosmetics as a contributor of the scene; call once, before the scene loads.
void AddCosmeticsToSideControl();
// What the contributor does, for tests that build only some parts.
void BuildCosmetics(engine::World& world, SideControlParts& parts);
// The swipe trail prefab: a ribbon and sparks on kSwipeLayer.
void RegisterSwipeParticlePrefab(engine::World& world);
