// A body the physics world moves: mass, velocity, spin, gravity, drag. Dynamic bodies write
// their pose back to the object's transform after every step; kinematic ones follow the
// transform the game sets (and push dynamic bodies on the way). A body needs at least one
// enabled, non-trigger collider on its object or under it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class PhysicsWorld;
namespace detail {
struct WorldImpl;
struct Record;
}  // namespace detail

enum class ForceMode {
  Force,           // newtons, over the next physics step
  Acceleration,    // m/s², over the next physics step, whatever the mass
  Impulse,         // newton-seconds, at once
  VelocityChange,  // m/s, at once, whatever the mass
};

class RigidBody : public Component {
 public:
  RigidBody() = default;
  ~RigidBody() override;

  float mass() const { return mass_; }
  // Refuses a mass that is not positive and finite (log line); keeps the previous one.
  bool setMass(float kg);

  // Metres per second. A kinematic body keeps these values without moving by them; switching
  // it back to dynamic resumes from them. A non-finite value is refused with a log line.
  Vec3 velocity() const { return velocity_; }
  bool setVelocity(const Vec3& v);
  // Radians per second about the axis the vector points along.
  Vec3 angularVelocity() const { return angularVelocity_; }
  bool setAngularVelocity(const Vec3& w);

  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool on);
  bool isKinematic() const { return kinematic_; }
  void setKinematic(bool on);

  // Per second: speed decays as exp(-drag * t). Default 0 (linear) and 0.05 (angular).
  float drag() const { return drag_; }
  bool setDrag(float perSecond);
  float angularDrag() const { return angularDrag_; }
  bool setAngularDrag(float perSecond);

  // Swept tests so a fast body cannot skip through thin colliders or triggers. On by default.
  bool continuousCollision() const { return ccd_; }
  void setContinuousCollision(bool on);

  bool addForce(const Vec3& f, ForceMode mode = ForceMode::Force);

  // True while the world simulates this body (enabled, active, with a collider).
  bool isSimulated() const { return record_ != nullptr; }
  bool isSleeping() const;
  void wakeUp();

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  friend struct detail::WorldImpl;
  void structureChanged();
  void pushMotion();
  const char* ownerName() const;

  float mass_ = 1.0f;
  Vec3 velocity_{0, 0, 0};
  Vec3 angularVelocity_{0, 0, 0};
  Vec3 pendingForce_{0, 0, 0};  // newtons, applied over the next step
  bool useGravity_ = true;
  bool kinematic_ = false;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool ccd_ = true;
  bool warnedNoCollider_ = false;
  PhysicsWorld* physics_ = nullptr;
  detail::Record* record_ = nullptr;
};

}  // namespace engine
