// The simple colliders: sphere, box, capsule and cylinder, sized in the object's local frame
// and scaled with it. Setters refuse non-finite or negative sizes with a log line.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  float radius() const { return radius_; }
  bool setRadius(float r);
  void shapes(std::vector<ColliderShape>& out) const override;

 private:
  float radius_ = 0.5f;
};

class BoxCollider : public Collider {
 public:
  const Vec3& size() const { return size_; }
  bool setSize(const Vec3& s);
  void shapes(std::vector<ColliderShape>& out) const override;

 private:
  Vec3 size_{1, 1, 1};
};

// Axis: 0 x, 1 y (default), 2 z. Height runs end to end, caps included.
class CapsuleCollider : public Collider {
 public:
  float radius() const { return radius_; }
  float height() const { return height_; }
  int direction() const { return axis_; }
  bool setRadius(float r);
  bool setHeight(float h);
  bool setDirection(int axis);
  void shapes(std::vector<ColliderShape>& out) const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int axis_ = 1;
};

class CylinderCollider : public Collider {
 public:
  float radius() const { return radius_; }
  float height() const { return height_; }
  int direction() const { return axis_; }
  bool setRadius(float r);
  bool setHeight(float h);
  bool setDirection(int axis);
  void shapes(std::vector<ColliderShape>& out) const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int axis_ = 1;
};

}  // namespace engine
