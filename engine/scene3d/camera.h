// A camera: how the scene is projected onto its part of the screen. Screen points are in
// pixels with the origin at the bottom left; their z is the distance in front of the camera
// in world units. The camera looks along its transform's forward (+z).
#pragma once

#include "engine/core/math.h"
#include "engine/scene3d/color.h"
#include "engine/scene3d/scene_registry.h"

namespace engine {

enum class Projection { Perspective, Orthographic };
enum class ClearFlags { SolidColor, Skybox, DepthOnly, Nothing };

struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};  // unit length
  Vec3 getPoint(float distance) const { return origin + direction * distance; }
};

// A part of the screen in 0..1 units, from the bottom left.
struct ViewportRect {
  float x = 0, y = 0, width = 1, height = 1;
};

class Camera : public SceneComponent {
 public:
  Camera() : SceneComponent(SceneKind::Camera) {}

  Projection projection = Projection::Perspective;
  float fieldOfView = 60.0f;      // vertical, degrees
  // The narrowest the view may be across (degrees, 0: no floor). On a screen too tall for
  // fieldOfView to span it, the vertical field widens until the horizontal one reaches it;
  // the camera's pose and the centre of the picture stay.
  float minHorizontalFieldOfView = 0;
  float orthographicSize = 5.0f;  // half the view height in world units
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  ViewportRect viewport;
  // Cameras draw in increasing depth; a later one draws over an earlier one.
  float depth = 0;
  ClearFlags clearFlags = ClearFlags::SolidColor;
  Color backgroundColor = Color::hex(0x314D79);
  uint32_t cullingMask = 0xffffffffu;  // bit per object layer

  bool orthographic() const { return projection == Projection::Orthographic; }
  // The viewport in pixels of the current screen size: x, y, width, height.
  Vec4 pixelRect() const;
  float aspect() const;
  // The vertical field of view in force on the current screen: fieldOfView, widened on a tall
  // screen as minHorizontalFieldOfView asks.
  float verticalFieldOfView() const;

  // World to camera space (left-handed, looking along +z; scale of the camera ignored).
  Mat4 viewMatrix() const;
  // Camera space to GL clip space (x right, y up, depth −1 near .. +1 far).
  Mat4 projectionMatrix() const;
  Mat4 viewProjectionMatrix() const { return projectionMatrix() * viewMatrix(); }

  // z of the result is the distance along forward; points behind the camera have z < 0.
  Vec3 worldToScreenPoint(const Vec3& world) const;
  // (x, y) in pixels, z the distance in front of the camera.
  Vec3 screenToWorldPoint(const Vec3& screen) const;
  // Viewport points: 0..1 across the camera's own rect.
  Vec3 worldToViewportPoint(const Vec3& world) const;
  Vec3 viewportToWorldPoint(const Vec3& viewportPoint) const;
  // From the near plane through the pixel (x, y); an orthographic ray runs along forward.
  Ray screenPointToRay(const Vec2& screen) const;
  Ray viewportPointToRay(const Vec2& viewportPoint) const;

  // The first enabled camera of the world tagged "MainCamera" (see SceneRegistry).
  static Camera* main(World& world) { return SceneRegistry::of(world).mainCamera(); }

 private:
  // Half extents of the view at distance 1 (perspective) or in world units (orthographic).
  Vec2 halfExtents() const;
};

}  // namespace engine
