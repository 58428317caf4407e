// The court: a hardwood court with painted lines on a darker apron, one floor collider
// "Basketcourt" under both, the slab trigger "base-1" over it and the shot bound around it.
#include "gameplay/scene/shot_bound.h"
#include "gameplay/scene/stage_build.h"

#include "engine/core/world.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/scene3d/mesh_renderer.h"
#include "engine/scene3d/texture.h"

#include <cmath>

namespace stage {

using engine::Vec3;

engine::MaterialPtr LitMaterial(const std::string& name, const engine::Color& c, float gloss) {
  auto m = std::make_shared<engine::Material>(engine::ShaderKind::Lit, c);
  m->name = name;
  m->setFloat("_Glossiness", gloss);
  return m;
}

engine::GameObject* MeshObject(engine::World& w, const std::string& name, engine::GameObject* parent,
                               engine::MeshPtr mesh, engine::MaterialPtr material, const Vec3& localPos,
                               const Vec3& localEuler, bool castShadows) {
  engine::GameObject* go = w.createObject(name, parent);
  go->transform().setLocalPosition(localPos);
  go->transform().setLocalEulerAngles(localEuler);
  auto* r = go->addComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
  r->castShadows = castShadows;
  return go;
}

namespace {

// The apron: a floor of `size` round the centre with a hole `holeHalf` wide each way (x, z), or
// none when the hole is empty. The court lies over the hole, so nothing of the apron there would
// show; leaving it out spares a software rasterizer testing all those pixels against the court.
engine::MeshPtr ApronMesh(const engine::Vec2& size, const engine::Vec2& holeHalf) {
  if (!(holeHalf.x > 0 && holeHalf.y > 0 && holeHalf.x < 0.5f * size.x && holeHalf.y < 0.5f * size.y))
    return engine::meshes::plane(size.x, size.y);
  auto m = std::make_shared<engine::Mesh>();
  m->name = "Apron";
  const float ox = 0.5f * size.x, oz = 0.5f * size.y;
  // Outer and inner corners, the same way round; the plane's uv (0..1 across the whole floor).
  const engine::Vec2 outer[4] = {{-ox, -oz}, {ox, -oz}, {ox, oz}, {-ox, oz}};
  const engine::Vec2 inner[4] = {{-holeHalf.x, -holeHalf.y}, {holeHalf.x, -holeHalf.y}, {holeHalf.x, holeHalf.y}, {-holeHalf.x, holeHalf.y}};
  for (const auto* ring : {outer, inner})
    for (int i = 0; i < 4; ++i) {
      m->positions.emplace_back(ring[i].x, 0.0f, ring[i].y);
      m->normals.emplace_back(0.0f, 1.0f, 0.0f);
      m->uvs.emplace_back(ring[i].x / size.x + 0.5f, ring[i].y / size.y + 0.5f);
    }
  m->colors.assign(m->positions.size(), engine::Color::white());
  // A band between each outer edge and the inner edge beside it, wound to face up.
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t j = (i + 1) % 4;
    m->indices.insert(m->indices.end(), {i, 4 + i, j, j, 4 + i, 4 + j});
  }
  return m;
}

}  // namespace

void BuildCourt(engine::World& w, const StageConfig& s, const PlayConfig& p, SideControlParts& parts) {
  // The floor collider spans the apron; its top face is y = 0.
  constexpr float kFloorThickness = 1.0f;
  parts.court = w.createObject("Basketcourt");
  parts.court->transform().setPosition({s.courtCentre.x, -0.5f * kFloorThickness, s.courtCentre.z});
  auto* floor = parts.court->addComponent<engine::BoxCollider>();
  floor->setSize({s.floorSize.x, kFloorThickness, s.floorSize.y});
  floor->setMaterial(engine::PhysicsMaterial::hardwood());

  // The floor is drawn after everything standing on it, the apron after the court over it.
  auto apron = LitMaterial("Apron", s.apron, 0.05f);
  apron->renderQueue = kQueueFloor + 1;
  // Where the court lies square to the floor, the apron has a hole under it, a quarter metre
  // short of the court's edges all round (the court, a hair higher, covers that seam from any
  // camera above the floor).
  constexpr float kCourtLength = 28.0f, kCourtWidth = 15.0f, kHoleInset = 0.25f;
  const float quarterTurns = s.courtYaw / 90.0f;
  engine::Vec2 holeHalf{0, 0};
  if (std::fabs(quarterTurns - std::round(quarterTurns)) < 1e-4f) {
    const bool across = static_cast<long>(std::round(quarterTurns)) % 2 != 0;
    holeHalf = engine::Vec2(across ? kCourtWidth : kCourtLength, across ? kCourtLength : kCourtWidth) * 0.5f -
               engine::Vec2(kHoleInset);
  }
  MeshObject(w, "Apron", parts.court, ApronMesh(s.floorSize, holeHalf), apron, {0, 0.5f * kFloorThickness, 0},
             {0, 0, 0}, false);

  auto wood = LitMaterial("Hardwood", engine::Color::white(), 0.45f);
  wood->renderQueue = kQueueFloor;
  wood->mainTexture = engine::textures::courtPlanks(1024, 548, s.woodLight, s.woodDark, s.courtLine);
  // A whole court, 28 m by 15 m; a hair above the apron so the two never fight.
  engine::GameObject* planks = MeshObject(w, "CourtPlanks", nullptr, engine::meshes::plane(kCourtLength, kCourtWidth), wood,
                                          {s.courtCentre.x, 0.002f, s.courtCentre.z}, {0, s.courtYaw, 0}, false);
  planks->setParent(parts.court, true);

  // "base-1": a slab over the floor that a falling ball meets just before the floor.
  parts.missTrigger = w.createObject("base-1");
  parts.missTrigger->transform().setPosition({s.courtCentre.x, 0.5f * s.missTriggerHeight, s.courtCentre.z});
  auto* miss = parts.missTrigger->addComponent<engine::BoxCollider>();
  miss->setSize({s.floorSize.x, s.missTriggerHeight, s.floorSize.y});
  miss->setTrigger(true);

  // The shot bound: every thrown ball ends its shot, on the floor or here.
  parts.catchBound = w.createObject("ShotBound");
  parts.catchBound->transform().setPosition(p.boundCentre);
  auto* box = parts.catchBound->addComponent<engine::BoxCollider>();
  box->setSize(p.boundSize);
  box->setTrigger(true);
  auto* bound = parts.catchBound->addComponent<ShotBound>();
  bound->_fMaxFlightSeconds = p.maxFlightSeconds;
  bound->_GoCourt = parts.court;
  parts.court->addComponent<ShotBoundFloorWatch>()->_Bound = bound;
}

}  // namespace stage
