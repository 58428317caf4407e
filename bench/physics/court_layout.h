// The benchmark court as plain data, so our layer and the bare Bullet world build the very same
// shapes: floor, walls, stands, the basket (board, pole, arm, rim of capsules, second rim part),
// its triggers, a few blocking hands, one ball and the net.
#pragma once

#include "engine/core/math.h"

#include <string>
#include <vector>

namespace hvbench {

using engine::Vec3;

struct Piece {
  enum class Kind { Box, Cylinder, Capsule, Ring };
  std::string name;
  Kind kind;
  Vec3 position;
  Vec3 size;  // box: edges; cylinder/capsule: (radius, height, axis); ring: (radius, tube, segments)
  bool trigger = false;
  float friction = 0.5f;
  float bounciness = 0.5f;
};

constexpr float kRimHeight = 3.05f;
constexpr float kBallRadius = 0.12f;
constexpr int kNetRings = 7;
constexpr int kNetSegments = 12;

inline std::vector<Piece> courtPieces() {
  using K = Piece::Kind;
  std::vector<Piece> p;
  p.push_back({"Basketcourt", K::Box, {0, -0.1f, 0}, {30, 0.2f, 16}, false, 0.6f, 0.92f});
  p.push_back({"WallN", K::Box, {0, 2, 8.2f}, {30, 4, 0.4f}});
  p.push_back({"WallS", K::Box, {0, 2, -8.2f}, {30, 4, 0.4f}});
  p.push_back({"WallE", K::Box, {15.2f, 2, 0}, {0.4f, 4, 16}});
  p.push_back({"WallW", K::Box, {-15.2f, 2, 0}, {0.4f, 4, 16}});
  for (int i = 0; i < 12; ++i)  // stands along both sides
    p.push_back({"Stand" + std::to_string(i), K::Box,
                 {-12.5f + 5.0f * static_cast<float>(i % 6), 0.5f, i < 6 ? 7.0f : -7.0f}, {4.5f, 1, 1.5f}});
  p.push_back({"Board", K::Box, {0, kRimHeight + 0.30f, 0.415f}, {1.8f, 1.05f, 0.03f}, false, 0.35f, 0.78f});
  p.push_back({"Pole", K::Cylinder, {0, 1.6f, 1.4f}, {0.08f, 3.2f, 1}});
  p.push_back({"Arm", K::Box, {0, 3.1f, 0.9f}, {0.12f, 0.12f, 1.0f}});
  p.push_back({"Ring_01", K::Ring, {0, kRimHeight, 0}, {0.2386f, 0.01f, 16}, false, 0.45f, 0.62f});
  p.push_back({"GoalRing", K::Ring, {0, kRimHeight - 0.02f, 0}, {0.2386f, 0.008f, 12}, false, 0.45f, 0.62f});
  p.push_back({"RingCollider", K::Cylinder, {0, kRimHeight - 0.03f, 0}, {0.2f, 0.04f, 1}, true});
  p.push_back({"Goal", K::Cylinder, {0, kRimHeight - 0.30f, 0}, {0.15f, 0.06f, 1}, true});
  p.push_back({"base-1", K::Box, {0, 0.05f, 0}, {30, 0.1f, 16}, true});
  for (int i = 0; i < 4; ++i)  // blocking hands between shooter and basket
    p.push_back({"Hand" + std::to_string(i), K::Capsule, {-2.0f + 1.3f * static_cast<float>(i), 2.2f, -2.5f},
                 {0.12f, 0.6f, 1}});
  return p;
}

// The ball is thrown from the shooter's spot so that it drops through the rim 0.9 s later,
// then bounces about the court until it is thrown again.
inline void throwFromShooter(Vec3& position, Vec3& velocity) {
  const Vec3 g(0, -9.81f, 0);
  const float t = 0.9f;
  const Vec3 through(0.05f, kRimHeight, -0.02f);
  const Vec3 vThere(0.3f, -3.5f, 1.8f);
  velocity = vThere - g * t;
  position = through - velocity * t - 0.5f * g * t * t;
}

constexpr int kStepsPerThrow = 150;

}  // namespace hvbench
