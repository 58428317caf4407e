// The one place where the engine's left-handed, y-up world (cameras look along +z) meets
// GL's clip space. Everything that builds a projection or picks a winding asks here.
#pragma once

#include "engine/core/math.h"

namespace engine::render {

// Camera space is the camera's own left-handed frame: x right, y up, z forward.
Mat4 viewFromCamera(const Mat4& cameraToWorld);
// Perspective projection from camera space to GL clip space (depth -1..1).
Mat4 glPerspective(float fovYDegrees, float aspect, float nearClip, float farClip);
// Orthographic projection from camera space to GL clip space; halfHeight is the camera's size.
Mat4 glOrthographic(float halfHeight, float aspect, float nearClip, float farClip);
// Orthographic box (used by the light's shadow volume).
Mat4 glOrthographicBox(float left, float right, float bottom, float top, float nearClip, float farClip);
// Screen pixels (origin bottom left, y up) to clip space: the UI's projection.
Mat4 glScreenPixels(float width, float height);

// Whether the shadow of a caster inside the box [casterMin, casterMax], thrown along the light's
// `direction` (from the light into the scene), can fall on anything inside the box
// [receiverMin, receiverMax], with `margin` (world units) of slack round the caster for the
// filter's reach. Exact for boxes (separating axes of the receiver box and the caster box
// swept along the light): false means no point of the receiver lies in that shadow.
bool shadowCanReach(const Vec3& direction, const Vec3& casterMin, const Vec3& casterMax, const Vec3& receiverMin,
                    const Vec3& receiverMax, float margin);

// The handedness flip is not a mirror, so front faces keep the meshes' clockwise winding
// on screen: GL's front face is GL_CW.
inline constexpr bool kFrontFacesClockwise = true;

}  // namespace engine::render
