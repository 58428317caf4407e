// Surface response of a collider: friction and bounciness. The two colliders of a contact
// multiply their friction and their bounciness, so the presets are tuned as pairs (the ball
// against floor, board, rim).
#pragma once

namespace engine {

struct PhysicsMaterial {
  float friction = 0.5f;         // Coulomb coefficient, >= 0
  float bounciness = 0.0f;       // restitution in [0, 1]
  float rollingFriction = 0.0f;  // resistance to rolling, >= 0 (small: 0.001 .. 0.05)

  // An inflated basketball: lively, grippy, rolls a long way.
  static PhysicsMaterial basketball() { return {0.8f, 0.92f, 0.01f}; }
  // Court planks: with the ball a drop from 1.8 m comes back to about 1.3 m.
  static PhysicsMaterial hardwood() { return {0.6f, 0.92f, 0.0f}; }
  // Acrylic backboard: firm, a little less lively than the floor.
  static PhysicsMaterial backboard() { return {0.35f, 0.78f, 0.0f}; }
  // Steel rim on a spring mount: swallows a good part of the hit.
  static PhysicsMaterial rim() { return {0.45f, 0.62f, 0.0f}; }
};

}  // namespace engine
