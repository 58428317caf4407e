// Base of every collider component: the solid or trigger volume an object occupies in the
// physics world. A collider on an object with a RigidBody (or under one) moves with that body;
// any other collider is static and follows its object's transform when the game moves it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_material.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class PhysicsWorld;
class RigidBody;
namespace detail {
struct WorldImpl;
struct Record;
}  // namespace detail

// Triangles for a static mesh collider, in the object's local frame.
struct TriangleMesh {
  std::vector<Vec3> vertices;
  std::vector<uint32_t> indices;  // three per triangle
};

// One primitive of a collider, in the object's local frame before the object's scale.
struct ColliderShape {
  enum class Kind { Sphere, Box, Capsule, Cylinder, Mesh };
  Kind kind = Kind::Sphere;
  Vec3 center{0, 0, 0};
  Quat rotation{1, 0, 0, 0};
  float radius = 0;    // sphere, capsule, cylinder
  float height = 0;    // capsule (end to end, caps included), cylinder
  Vec3 size{0, 0, 0};  // box, full edge lengths
  int axis = 1;        // capsule and cylinder: 0 x, 1 y, 2 z
  std::shared_ptr<const TriangleMesh> mesh;
};

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  const Vec3& center() const { return center_; }
  bool setCenter(const Vec3& c);
  // A trigger reports entries and exits but pushes nothing.
  bool isTrigger() const { return trigger_; }
  void setTrigger(bool on);
  const PhysicsMaterial& material() const { return material_; }
  bool setMaterial(const PhysicsMaterial& m);

  // The body this collider moves with, if any (on this object or an ancestor).
  RigidBody* attachedRigidBody() const;
  // Stable for the collider's life; pairs and ignore lists are keyed by it.
  uint64_t physicsId() const { return id_; }

  // The primitives this collider is made of (center applied). Empty when it has nothing valid.
  virtual void shapes(std::vector<ColliderShape>& out) const = 0;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 protected:
  // Subclasses call this when their geometry changes.
  void geometryChanged();
  // The object's name for log lines.
  const char* ownerName() const;

 private:
  friend struct detail::WorldImpl;
  Vec3 center_{0, 0, 0};
  bool trigger_ = false;
  PhysicsMaterial material_{};
  uint64_t id_;
  PhysicsWorld* physics_ = nullptr;
  detail::Record* record_ = nullptr;
};

}  // namespace engine
