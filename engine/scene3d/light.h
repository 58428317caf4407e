// A directional light (the sun over the court): it shines along its object's forward.
#pragma once

#include "engine/scene3d/color.h"
#include "engine/scene3d/scene_registry.h"

#include "engine/core/math.h"

namespace engine {

class DirectionalLight : public SceneComponent {
 public:
  DirectionalLight() : SceneComponent(SceneKind::Light) {}

  Color color = Color::white();
  float intensity = 1.0f;
  // How dark shadows are: 0 none .. 1 full. The game uses 0.5 or 0 (shadows off).
  float shadowStrength = 0.5f;
  bool castsShadows() const { return shadowStrength > 0; }

  // The direction the light travels, in world space (unit length).
  Vec3 direction() const;
};

}  // namespace engine
