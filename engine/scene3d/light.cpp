/*
 * Derives the light's world direction by normalizing its transform's forward vector.
 */
#include "engine/scene3d/light.h"

#include "engine/core/object.h"

namespace engine {

Vec3 DirectionalLight::direction() const { return glm::normalize(transform().forward()); }

}  // namespace engine
