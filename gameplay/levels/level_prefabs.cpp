/*
 * Builds the obstacle and level pack objects in code and registers them as prefabs under their
 * names. The obstacle's mesh and materials are made once at registration and shared by the copies,
 * while each copy gets its own collider, particle burst and handler. A pack prefab keeps its own
 * copy of the level list, so the set it was loaded from need not outlive registration.
 */
#include "gameplay/levels/level_prefabs.h"

#include "gameplay/levels/level_editor.h"
#include "gameplay/levels/obstacle_handler.h"

#include "engine/core/world.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/scene3d/mesh_renderer.h"
#include "engine/scene3d/particle_system.h"

#include <glm/gtc/matrix_transform.hpp>

#include <memory>

namespace {

using engine::Color;
using engine::Vec3;

// Colours the part in place, then adds it to the target turned about its own origin and moved to
// its spot. Pass a freshly made part, since its colours are overwritten.
void Append(engine::Mesh& into, const engine::MeshPtr& part, const Vec3& at, const Vec3& euler, const Color& c) {
  part->setAllColors(c);
  into.append(*part, glm::translate(engine::Mat4(1.0f), at) * glm::mat4_cast(engine::quatFromEuler(euler)));
}

// A big open foam hand held up on a sleeved forearm, drawn at kHandScale. Its palm faces across
// the shot, towards the side camera, so what the player sees of it is what blocks the ball.
constexpr float kHandScale = 1.5f;

engine::MeshPtr HandMesh(const ObstacleLook& look) {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->name = "BlockingHand";
  Append(*mesh, engine::meshes::roundedBox({0.26f, 0.26f, 0.08f}, 0.035f, 2), {0, 0, 0}, {0, 0, 0}, look.skin);
  const float fingerX[4] = {-0.09f, -0.03f, 0.03f, 0.09f};
  const float fingerH[4] = {0.15f, 0.18f, 0.19f, 0.16f};
  // Each finger's centre sits half its length above y 0.10, which is 0.03 below the palm's top
  // edge at 0.13, so fingers of different lengths start at the same height inside the palm. A
  // length of 0.18 gives a centre at 0.13 + 0.09 - 0.03 = 0.19.
  for (int i = 0; i < 4; ++i)
    Append(*mesh, engine::meshes::capsule(0.027f, fingerH[i], 8, 2), {fingerX[i], 0.13f + 0.5f * fingerH[i] - 0.03f, 0},
           {0, 0, 0}, look.skin);
  Append(*mesh, engine::meshes::capsule(0.03f, 0.14f, 8, 2), {-0.16f, 0.02f, 0}, {0, 0, 40}, look.skin);
  Append(*mesh, engine::meshes::cylinder(0.08f, 0.42f, 12), {0, -0.33f, 0.01f}, {0, 0, 0}, look.sleeve);
  Append(*mesh, engine::meshes::cylinder(0.085f, 0.06f, 12), {0, -0.14f, 0.01f}, {0, 0, 0}, Color::white());
  // The hand is modelled with its thin side along z; the quarter turn about up puts that side
  // along x. Normals are turned but not scaled, so they keep their length.
  const engine::Quat across = engine::angleAxis(90.0f, engine::axis::up);
  for (Vec3& p : mesh->positions) p = across * (p * kHandScale);
  for (Vec3& n : mesh->normals) n = across * n;
  return mesh;
}

}  // namespace

void registerObstaclePrefab(engine::World& world, const ObstacleLook& look) {
  engine::MeshPtr mesh = HandMesh(look);
  auto material = std::make_shared<engine::Material>(engine::ShaderKind::Lit, Color::white());
  material->name = "BlockingHand";
  material->setFloat("_Glossiness", 0.25f);
  auto sparks = std::make_shared<engine::Material>(engine::ShaderKind::Additive, Color::white());
  sparks->name = "BlockSparks";
  world.registerPrefab(kObstaclePrefab, [mesh, material, sparks, look](engine::World& w, engine::GameObject* parent) {
    engine::GameObject* root = w.createObject(kObstaclePrefab, parent);
    // Built asleep so the handler wakes with the template's own record in place.
    root->setActive(false);
    auto* r = root->addComponent<engine::MeshRenderer>(mesh, material);
    r->castShadows = true;
    auto* box = root->addComponent<engine::BoxCollider>();
    // Sized for the turned hand, so the thin side is x: 0.18 by 0.93 by 0.51 after scaling. Before
    // scaling the box spans y from -0.26 to 0.36, which leaves the lower forearm outside it.
    // Change it together with HandMesh().
    box->setSize(Vec3(0.12f, 0.62f, 0.34f) * kHandScale);
    box->setCenter(Vec3(0, 0.05f, 0) * kHandScale);
    box->setMaterial({0.4f, 0.5f, 0.0f});

    engine::GameObject* burst = w.createObject("BlockParticle", root);
    burst->transform().setLocalPosition(Vec3(0, 0.1f, -0.2f) * kHandScale);
    burst->transform().setLocalEulerAngles({0, 180, 0});
    auto* ps = burst->addComponent<engine::ParticleSystem>(48);
    ps->duration = 0.4f;
    ps->bursts = {{0, 36}};
    ps->coneAngle = 60;
    ps->startLifetime = {0.2f, 0.4f};
    ps->startSpeed = {1.5f, 3.5f};
    ps->startSize = {0.05f, 0.1f};
    ps->endSizeFactor = 0.2f;
    ps->drag = 3.0f;
    ps->colorOverLifetime = engine::Gradient(Color(1, 1, 0.85f, 1), Color(1, 0.5f, 0.1f, 0));
    ps->blend = engine::BlendMode::Additive;
    ps->material = sparks;
    // Left inactive until a hit; the handler switches it on to play the burst.
    burst->setActive(false);

    auto* handler = root->addComponent<ObstacleHandler>();
    handler->_GoBlockParticle = burst;
    // Must be set before the object is activated, because awake() copies this delay into the shot
    // timer. A level record stored afterwards only sets the delays between later shots.
    handler->_ObstacleInfo._FlTimeDelayToFire = look.firstShotDelay;
    // Makes the first update() move the copy to its record's position.
    handler->_bUpdateObstacleWithValue = true;
    handler->mfFiredBallLifetime = look.firedBallLifetime;
    root->setActive(true);
    return root;
  });
}

void registerLevelPackPrefabs(engine::World& world, const LevelPackSet& packs) {
  for (const auto* list : {&packs.first, &packs.easy, &packs.medium, &packs.hard})
    for (const LevelPackData& pack : *list) {
      // The prefab function shares one read-only list, so copying the function does not copy the
      // levels.
      auto levels = std::make_shared<const std::vector<Level>>(pack.levels);
      const std::string name = pack.name;
      world.registerPrefab(name, [levels, name](engine::World& w, engine::GameObject* parent) {
        engine::GameObject* go = w.createObject(name, parent);
        auto* editor = go->addComponent<LevelEditor>();
        editor->_Levels = *levels;  // each copy of the pack draws from its own list
        editor->_GoObstacleTemplate = kObstaclePrefab;
        return go;
      });
    }
}
