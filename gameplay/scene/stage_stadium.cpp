// The stadium round the court: stepped stands with a seated crowd, a back wall and a low ad
// board ring at the court's edge. Coloured per vertex, so the whole backdrop costs a handful of
// draw calls; the stands and the crowd are a mesh per side, so that a renderer can leave out
// the sides behind the camera and see that no shadow of the court reaches them (a mesh round
// the whole court would enclose the court in its bounds). No colliders (balls that get that
// far have landed long ago).
#include "gameplay/scene/stage_build.h"

#include "engine/core/random.h"
#include "engine/core/world.h"

#include <glm/gtc/matrix_transform.hpp>

#include <string>

namespace stage {
namespace {

using engine::Color;
using engine::Vec3;

void AppendBox(engine::Mesh& into, const Vec3& size, const Vec3& at, float yaw, const Color& c) {
  engine::MeshPtr part = engine::meshes::box(size);
  part->setAllColors(c);
  const engine::Mat4 m = glm::translate(engine::Mat4(1.0f), at) * glm::mat4_cast(engine::angleAxis(yaw, engine::axis::up));
  into.append(*part, m);
}

// One side of stands along a line from `a` to `b`, rising away from the court (towards `out`).
void StandSide(engine::Mesh& stands, engine::Mesh& crowd, const StageConfig& s, const Vec3& a, const Vec3& b,
               const Vec3& out, engine::Random& rng) {
  constexpr float kStep = 0.9f, kRise = 0.5f, kSeatGap = 0.95f;
  const Vec3 along = b - a;
  const float length = glm::length(along);
  const float yaw = engine::kRad2Deg * std::atan2(along.x, along.z) + 90.0f;
  for (int tier = 0; tier < s.standTiers; ++tier) {
    const float t = static_cast<float>(tier);
    const Vec3 base = 0.5f * (a + b) + out * (t * kStep + 0.5f * kStep);
    const float height = (t + 1) * kRise;
    Color step = s.standColor;
    if (tier % 2 == 1) step = Color(step.r * 0.85f, step.g * 0.85f, step.b * 0.85f, 1);
    AppendBox(stands, {length + 2 * t * kStep, height, kStep}, base + Vec3(0, 0.5f * height, 0), yaw, step);
    // The crowd on this tier: one block per seated fan, some seats empty.
    const int seats = static_cast<int>(length / kSeatGap);
    for (int i = 0; i < seats; ++i) {
      if (rng.value() < 0.18f) continue;
      const float f = (static_cast<float>(i) + 0.5f) / static_cast<float>(seats) - 0.5f;
      const Vec3 seat = base + along * f + Vec3(0, height, 0) + out * 0.1f;
      const Color shirt = s.crowdColors[static_cast<size_t>(rng.range(0, static_cast<int>(s.crowdColors.size())))];
      const float lean = rng.range(-0.05f, 0.05f);
      AppendBox(crowd, {0.42f, 0.75f + lean, 0.3f}, seat + Vec3(lean, 0.4f, 0), yaw, shirt);
    }
  }
}

}  // namespace

void BuildStadium(engine::World& w, const StageConfig& s, SideControlParts& parts) {
  engine::Random rng(20261223);
  engine::MeshPtr stands[4], crowd[4];
  for (int i = 0; i < 4; ++i) {
    stands[i] = std::make_shared<engine::Mesh>();
    stands[i]->name = "Stands";
    crowd[i] = std::make_shared<engine::Mesh>();
    crowd[i]->name = "Crowd";
  }
  // The back walls, a mesh per side like the stands, apart from the ad boards in front.
  engine::MeshPtr walls[4];
  for (engine::MeshPtr& wall : walls) {
    wall = std::make_shared<engine::Mesh>();
    wall->name = "Walls";
  }
  auto boards = std::make_shared<engine::Mesh>();
  boards->name = "AdBoards";

  // The court runs 28 m along z from the baseline behind the basket, 15 m across.
  const Vec3 c = s.courtCentre;
  const float halfX = 7.5f + s.standDistance, halfZ = 14.0f + s.standDistance;
  const Vec3 corners[4] = {{c.x - halfX, 0, c.z - halfZ}, {c.x + halfX, 0, c.z - halfZ},
                           {c.x + halfX, 0, c.z + halfZ}, {c.x - halfX, 0, c.z + halfZ}};
  const Vec3 outs[4] = {{0, 0, -1}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}};
  for (int i = 0; i < 4; ++i) StandSide(*stands[i], *crowd[i], s, corners[i], corners[(i + 1) % 4], outs[i], rng);

  // The back wall behind the top tier, all round.
  const float depth = static_cast<float>(s.standTiers) * 0.9f + 0.5f;
  const float wallHeight = static_cast<float>(s.standTiers) * 0.5f + 12.0f;
  AppendBox(*walls[0], {2 * (halfX + depth), wallHeight, 0.5f}, c + Vec3(0, 0.5f * wallHeight, -(halfZ + depth)), 0, s.wallColor);
  AppendBox(*walls[2], {2 * (halfX + depth), wallHeight, 0.5f}, c + Vec3(0, 0.5f * wallHeight, halfZ + depth), 0, s.wallColor);
  AppendBox(*walls[3], {0.5f, wallHeight, 2 * (halfZ + depth)}, c + Vec3(-(halfX + depth), 0.5f * wallHeight, 0), 0, s.wallColor);
  AppendBox(*walls[1], {0.5f, wallHeight, 2 * (halfZ + depth)}, c + Vec3(halfX + depth, 0.5f * wallHeight, 0), 0, s.wallColor);
  // Ad boards two metres out from the lines, in alternating colours.
  const Color ads[3] = {Color::hex(0xE84A27), Color::hex(0x1B3A6B), Color::hex(0xF2B134)};
  const float boardX = 7.5f + 2.0f, boardZ = 14.0f + 2.0f;
  int n = 0;
  for (float z = -boardZ + 2; z <= boardZ - 2; z += 4, ++n) {
    AppendBox(*boards, {0.15f, 0.9f, 3.9f}, c + Vec3(-boardX, 0.45f, z), 0, ads[n % 3]);
    AppendBox(*boards, {0.15f, 0.9f, 3.9f}, c + Vec3(boardX, 0.45f, z), 0, ads[(n + 1) % 3]);
  }
  for (float x = -boardX + 2; x <= boardX - 2; x += 4, ++n) {
    AppendBox(*boards, {3.9f, 0.9f, 0.15f}, c + Vec3(x, 0.45f, boardZ), 0, ads[n % 3]);
    AppendBox(*boards, {3.9f, 0.9f, 0.15f}, c + Vec3(x, 0.45f, -boardZ), 0, ads[(n + 2) % 3]);
  }

  // Floodlight panels high on the walls, drawn unlit so they glow.
  auto lights = std::make_shared<engine::Mesh>();
  lights->name = "ArenaLights";
  const Color glow(1.0f, 0.96f, 0.85f, 1);
  const float lightY = wallHeight - 2.5f;
  for (int i = -3; i <= 3; ++i) {
    const float fx = static_cast<float>(i) / 3.0f;
    AppendBox(*lights, {2.2f, 0.7f, 0.2f}, c + Vec3(fx * (halfX + depth - 3), lightY, -(halfZ + depth) + 0.4f), 0, glow);
    AppendBox(*lights, {2.2f, 0.7f, 0.2f}, c + Vec3(fx * (halfX + depth - 3), lightY, halfZ + depth - 0.4f), 0, glow);
    AppendBox(*lights, {0.2f, 0.7f, 2.2f}, c + Vec3(-(halfX + depth) + 0.4f, lightY, fx * (halfZ + depth - 3)), 0, glow);
    AppendBox(*lights, {0.2f, 0.7f, 2.2f}, c + Vec3(halfX + depth - 0.4f, lightY, fx * (halfZ + depth - 3)), 0, glow);
  }

  parts.stadium = w.createObject("Stadium");
  auto unlit = std::make_shared<engine::Material>(engine::ShaderKind::Unlit, Color::white());
  unlit->name = "ArenaLights";
  MeshObject(w, "ArenaLights", parts.stadium, lights, unlit, {0, 0, 0}, {0, 0, 0}, false);
  // One look, four drawing orders: the boards in front first, then the crowd, then the stands
  // they sit on, and the back walls after the floor, so a software rasterizer shades what is
  // hidden behind them as little as it can.
  auto white = LitMaterial("Stadium", Color::white(), 0.05f);
  auto inOrder = [&](int queue) {
    auto m = std::make_shared<engine::Material>(*white);
    m->renderQueue = queue;
    return m;
  };
  MeshObject(w, "AdBoards", parts.stadium, boards, inOrder(kQueueStadiumFront), {0, 0, 0}, {0, 0, 0}, false);
  auto wallsLook = inOrder(kQueueStadiumBack);
  for (int i = 0; i < 4; ++i)
    MeshObject(w, "Walls " + std::to_string(i + 1), parts.stadium, walls[i], wallsLook, {0, 0, 0}, {0, 0, 0}, false);
  auto crowdLook = inOrder(kQueueStadiumFront + 1), standsLook = inOrder(kQueueStadiumFront + 2);
  for (int i = 0; i < 4; ++i) {
    const std::string side = " " + std::to_string(i + 1);
    MeshObject(w, "Crowd" + side, parts.stadium, crowd[i], crowdLook, {0, 0, 0}, {0, 0, 0}, false);
    MeshObject(w, "Stands" + side, parts.stadium, stands[i], standsLook, {0, 0, 0}, {0, 0, 0}, false);
  }
}

}  // namespace stage
