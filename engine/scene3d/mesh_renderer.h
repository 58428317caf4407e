// Draws a mesh at its object's transform with a material. The shared material may be held
// by many renderers; material() gives this renderer its own instance (made on first use),
// so tinting or fading one object leaves the others alone.
#pragma once

#include "engine/scene3d/material.h"
#include "engine/scene3d/mesh.h"
#include "engine/scene3d/scene_registry.h"

namespace engine {

class MeshRenderer : public SceneComponent {
 public:
  MeshRenderer() : SceneComponent(SceneKind::MeshRenderer) {}
  MeshRenderer(MeshPtr m, MaterialPtr shared) : SceneComponent(SceneKind::MeshRenderer), mesh(std::move(m)) {
    setSharedMaterial(std::move(shared));
  }

  MeshPtr mesh;
  bool castShadows = true;
  bool receiveShadows = true;
  // Hidden renderers stay listed; the renderer skips them.
  bool visible = true;

  // Setting a shared material drops this renderer's instance.
  void setSharedMaterial(MaterialPtr m);
  const MaterialPtr& sharedMaterial() const { return shared_; }
  // This renderer's own instance: a copy of the shared material (a default lit one when none).
  Material& material();
  // Allocates now (while the object is being made) the room material() makes its instance in,
  // shaped like `like` (the shared material when null), so that making the instance in play
  // allocates nothing. The instance still takes the shared material's values at that time.
  void reserveInstance(const Material* like = nullptr);
  bool hasMaterialInstance() const { return instance_ != nullptr; }
  // What to draw with: the instance when there is one, else the shared material (may be null).
  const MaterialPtr& drawMaterial() const { return instance_ ? instance_ : shared_; }

 private:
  MaterialPtr shared_;
  MaterialPtr instance_;
  MaterialPtr room_;  // see reserveInstance
};

}  // namespace engine
