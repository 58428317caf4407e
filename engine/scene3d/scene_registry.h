// What the renderer draws: every active camera, mesh renderer, light, particle system and
// trail of one world, listed in a fixed order (cameras by depth, then creation; the rest by
// creation) so two runs of the same scene draw the same frames.
#pragma once

#include "engine/core/component.h"

#include <cstdint>
#include <vector>

namespace engine {

class Camera;
class DirectionalLight;
class MeshRenderer;
class ParticleSystem;
class TrailRenderer;
class SceneRegistry;
class World;

enum class SceneKind { Camera, MeshRenderer, Light, Particles, Trail };

// Base of the components the registry lists: listed while active and enabled. Subclasses
// that override onEnable / onDisable call these first.
class SceneComponent : public Component {
 public:
  explicit SceneComponent(SceneKind kind);
  ~SceneComponent() override;
  void onEnable() override;
  void onDisable() override;

  SceneKind sceneKind() const { return kind_; }
  // Creation order across all scene components; the registry sorts by it.
  uint64_t serial() const { return serial_; }
  bool listed() const { return registry_ != nullptr; }

 private:
  SceneKind kind_;
  uint64_t serial_;
  SceneRegistry* registry_ = nullptr;
};

class SceneRegistry {
 public:
  static SceneRegistry& of(World& world);

  // Each fills `out` (cleared first) so a renderer can reuse one buffer every frame.
  void cameras(std::vector<Camera*>& out) const;
  void meshRenderers(std::vector<MeshRenderer*>& out) const;
  void lights(std::vector<DirectionalLight*>& out) const;
  void particleSystems(std::vector<ParticleSystem*>& out) const;
  void trails(std::vector<TrailRenderer*>& out) const;
  size_t count(SceneKind kind) const { return lists_[static_cast<size_t>(kind)].size(); }

  // The camera tagged "MainCamera" with the lowest depth, else the lowest-depth camera; null when none.
  Camera* mainCamera() const;

 private:
  friend class SceneComponent;
  void add(SceneComponent* c);
  void remove(SceneComponent* c);
  std::vector<SceneComponent*> lists_[5];
};

}  // namespace engine
