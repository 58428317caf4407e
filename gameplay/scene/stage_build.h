// The builders of the scene's stage, one per part (court and stadium, basket, shooter, cameras
// and lights, dots and effects), shared by the scene builder. Internal to gameplay/scene.
#pragma once

#include "gameplay/scene/scene_config.h"
#include "gameplay/scene/side_control_scene.h"

#include "engine/scene3d/material.h"
#include "engine/scene3d/mesh.h"

#include <string>

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace stage {

// The layer the canvases draw on; the scene's cameras leave it to the UI camera.
inline constexpr int kUiLayer = 5;

// Drawing order of the big opaque surfaces (a material's render queue; figures and props keep
// 0 and come first): the stadium's front, crowd and stands, then the floor under everything,
// and last the stadium's back walls, which everything else stands in front of.
inline constexpr int kQueueStadiumFront = 10;
inline constexpr int kQueueFloor = 20;
inline constexpr int kQueueStadiumBack = 30;

engine::MaterialPtr LitMaterial(const std::string& name, const engine::Color& c, float gloss = 0.2f);
engine::GameObject* MeshObject(engine::World& w, const std::string& name, engine::GameObject* parent,
                               engine::MeshPtr mesh, engine::MaterialPtr material, const engine::Vec3& localPos = {0, 0, 0},
                               const engine::Vec3& localEuler = {0, 0, 0}, bool castShadows = true);

void BuildCourt(engine::World& w, const StageConfig& s, const PlayConfig& p, SideControlParts& parts);
void BuildStadium(engine::World& w, const StageConfig& s, SideControlParts& parts);
void BuildBasket(engine::World& w, const StageConfig& s, SideControlParts& parts);
// False with `error` set when the shooter model cannot be loaded.
bool BuildShooter(engine::World& w, const StageConfig& s, const PlayConfig& p, SideControlParts& parts,
                  std::string& error);
void BuildCamerasAndLights(engine::World& w, const StageConfig& s, const PlayConfig& p, SideControlParts& parts);
void BuildDots(engine::World& w, const PlayConfig& p, SideControlParts& parts);
void BuildEffects(engine::World& w, const StageConfig& s, SideControlParts& parts);
void BuildMaterials(const PlayConfig& p, SideControlParts& parts);

}  // namespace stage
