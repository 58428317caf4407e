// The court: a hardwood court with painted lines on a darker apron, one floor collider
// "Basketcourt" under both, the slab trigger "base-1" over it and the shot bound around it.
#include "gameplay/scene/shot_bound.h"
#include "gameplay/scene/stage_build.h"

#include "engine/core/world.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/scene3d/mesh_renderer.h"
#include "engine/scene3d/texture.h"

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
  MeshObject(w, "Apron", parts.court, engine::meshes::plane(s.floorSize.x, s.floorSize.y), apron,
             {0, 0.5f * kFloorThickness, 0}, {0, 0, 0}, false);

  auto wood = LitMaterial("Hardwood", engine::Color::white(), 0.45f);
  wood->renderQueue = kQueueFloor;
  wood->mainTexture = engine::textures::courtPlanks(1024, 548, s.woodLight, s.woodDark, s.courtLine);
  // A whole court, 28 m by 15 m; a hair above the apron so the two never fight.
  engine::GameObject* planks = MeshObject(w, "CourtPlanks", nullptr, engine::meshes::plane(28.0f, 15.0f), wood,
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
