/*
 * Checks how a World's scene registry gathers renderers, cameras, lights, particle systems and
 * trails, and how lights, materials and mesh renderers behave by themselves. The registry tests
 * put components on named objects, then ask SceneRegistry::of(world) to fill a vector that the
 * caller owns. Some of those vectors are reused between queries, so the checks also rely on a
 * query replacing the old contents. The remaining tests cover light direction, the private
 * material copy of a renderer, and the lookup of shader names and float values.
 */
#include "engine/core/world.h"
#include "engine/scene3d/camera.h"
#include "engine/scene3d/light.h"
#include "engine/scene3d/mesh_renderer.h"
#include "engine/scene3d/particle_system.h"
#include "engine/scene3d/scene_registry.h"
#include "engine/scene3d/trail_renderer.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Turns the pointers into object names, so one comparison covers both membership and order and a
// failure prints readable text. Entries are dereferenced, so the list must hold no null or
// destroyed renderer.
std::vector<std::string> names(const std::vector<MeshRenderer*>& list) {
  std::vector<std::string> out;
  for (auto* r : list) out.push_back(r->gameObject().name());
  return out;
}

TEST(SceneRegistry, ListsActiveEnabledComponentsInCreationOrder) {
  World world;
  auto mat = std::make_shared<Material>();
  auto mesh = meshes::box({1, 1, 1});
  std::vector<MeshRenderer*> all;
  for (const char* n : {"Court", "Board", "Ring", "Ball"}) all.push_back(world.createObject(n)->addComponent<MeshRenderer>(mesh, mat));
  SceneRegistry& reg = SceneRegistry::of(world);
  std::vector<MeshRenderer*> listed;
  reg.meshRenderers(listed);
  EXPECT_EQ(names(listed), (std::vector<std::string>{"Court", "Board", "Ring", "Ball"}));

  // The two ways of dropping out are tried side by side: Board through its object, Ring through
  // the component alone. Either is enough, so Court and Ball remain.
  all[1]->gameObject().setActive(false);
  all[2]->setEnabled(false);
  reg.meshRenderers(listed);
  EXPECT_EQ(names(listed), (std::vector<std::string>{"Court", "Ball"}));
  // Coming back keeps the creation order, not the order of re-enabling.
  all[2]->setEnabled(true);
  all[1]->gameObject().setActive(true);
  reg.meshRenderers(listed);
  EXPECT_EQ(names(listed), (std::vector<std::string>{"Court", "Board", "Ring", "Ball"}));

  // The list is read after a step, so the test does not depend on whether destroy acts at once or
  // during the step. all[0] is not used again from here on.
  world.destroy(&all[0]->gameObject());
  world.step(0.02f);
  reg.meshRenderers(listed);
  EXPECT_EQ(names(listed), (std::vector<std::string>{"Board", "Ring", "Ball"}));

  // A child of an inactive object is not listed until its parent is active.
  GameObject* parent = world.createObject("Holder");
  parent->setActive(false);
  world.createObject("HandBall", parent)->addComponent<MeshRenderer>(mesh, mat);
  reg.meshRenderers(listed);
  // Still Board, Ring and Ball: nothing switched HandBall itself off, only its parent.
  EXPECT_EQ(listed.size(), 3u);
  parent->setActive(true);
  reg.meshRenderers(listed);
  EXPECT_EQ(names(listed).back(), "HandBall");
}

TEST(SceneRegistry, CamerasByDepthAndTheMainCamera) {
  World world;
  // Created first but given the highest depth, so a list in plain creation order would fail the
  // checks below.
  auto* ui = world.createObject("UICamera")->addComponent<Camera>();
  ui->depth = 5;
  auto* side = world.createObject("SideCamera")->addComponent<Camera>();
  side->depth = 0;
  side->gameObject().tag = "MainCamera";
  auto* success = world.createObject("SuccessCamera")->addComponent<Camera>();
  // Ties with SideCamera at depth 0, so creation order decides between them: side, success, then
  // ui at depth 5.
  success->depth = 0;
  std::vector<Camera*> cams;
  SceneRegistry::of(world).cameras(cams);
  ASSERT_EQ(cams.size(), 3u);
  EXPECT_EQ(cams[0], side);
  EXPECT_EQ(cams[1], success);
  EXPECT_EQ(cams[2], ui);
  EXPECT_EQ(Camera::main(world), side);
  // With the tagged camera disabled, the untagged success camera takes over, so the tag is not a
  // condition for having a main camera.
  side->setEnabled(false);
  EXPECT_EQ(Camera::main(world), success);
}

TEST(SceneRegistry, EveryKindIsListedAndWorldsAreSeparate) {
  World a;
  a.createObject("Sun")->addComponent<DirectionalLight>();
  a.createObject("Fire")->addComponent<ParticleSystem>(10);
  a.createObject("Ball")->addComponent<TrailRenderer>();
  World b;
  std::vector<DirectionalLight*> lights;
  std::vector<ParticleSystem*> systems;
  std::vector<TrailRenderer*> trails;
  SceneRegistry::of(a).lights(lights);
  SceneRegistry::of(a).particleSystems(systems);
  SceneRegistry::of(a).trails(trails);
  EXPECT_EQ(lights.size(), 1u);
  EXPECT_EQ(systems.size(), 1u);
  EXPECT_EQ(trails.size(), 1u);
  // lights still holds the entry from world a, so an empty result shows both that b has no light
  // and that the query clears old contents.
  SceneRegistry::of(b).lights(lights);
  EXPECT_TRUE(lights.empty());
}

TEST(DirectionalLight, ShinesAlongItsForward) {
  World world;
  GameObject* o = world.createObject("Sun");
  o->transform().setEulerAngles({90, 0, 0});
  auto* light = o->addComponent<DirectionalLight>();
  EXPECT_TRUE(approximately(light->direction(), {0, -1, 0}, 1e-5f));
  light->shadowStrength = 0;
  EXPECT_FALSE(light->castsShadows());
}

TEST(MeshRenderer, MaterialInstanceIsPerRenderer) {
  World world;
  auto shared = std::make_shared<Material>(ShaderKind::Lit, Color::red());
  shared->name = "Ball";
  auto mesh = meshes::sphere(0.12f);
  auto* a = world.createObject("A")->addComponent<MeshRenderer>(mesh, shared);
  auto* b = world.createObject("B")->addComponent<MeshRenderer>(mesh, shared);
  EXPECT_EQ(a->drawMaterial(), shared);
  // material() is the call that makes the private copy, while drawMaterial() reports what is in
  // use. The alpha of 0.3 therefore lands on a's copy, shared keeps 1.0, and b goes on drawing
  // with shared.
  a->material().color = Color::red().withAlpha(0.3f);
  EXPECT_TRUE(a->hasMaterialInstance());
  EXPECT_NE(a->drawMaterial(), shared);
  EXPECT_FLOAT_EQ(a->drawMaterial()->color.a, 0.3f);
  EXPECT_FLOAT_EQ(shared->color.a, 1.0f);
  EXPECT_EQ(b->drawMaterial(), shared);
  EXPECT_EQ(&a->material(), a->drawMaterial().get()) << "one instance, made once";
  EXPECT_EQ(a->material().name, "Ball (Instance)");
  // Assigning a new shared material ends the use of the private copy, along with the 0.3 alpha it
  // carried.
  a->setSharedMaterial(std::make_shared<Material>(ShaderKind::Unlit));
  EXPECT_FALSE(a->hasMaterialInstance());
}

TEST(Material, BlendFollowsTheShaderAndFloatsDefault) {
  Material lit(ShaderKind::Lit);
  EXPECT_EQ(lit.blendMode(), BlendMode::Opaque);
  EXPECT_FALSE(lit.isTransparent());
  lit.fadeWithAlpha = true;
  lit.color.a = 0.5f;
  EXPECT_TRUE(lit.isTransparent());
  EXPECT_EQ(Material(ShaderKind::Additive).blendMode(), BlendMode::Additive);
  EXPECT_EQ(Material(ShaderKind::Transparent).blendMode(), BlendMode::Alpha);
  // The second argument is a fallback for an unset name: 0.7 comes back first, then the stored 0.3
  // although the fallback is the same.
  EXPECT_FLOAT_EQ(lit.getFloat("_RimWidth", 0.7f), 0.7f);
  lit.setFloat("_RimWidth", 0.3f);
  EXPECT_FLOAT_EQ(lit.getFloat("_RimWidth", 0.7f), 0.3f);
  for (ShaderKind k : {ShaderKind::Lit, ShaderKind::Unlit, ShaderKind::Transparent, ShaderKind::UnlitTransparent,
                       ShaderKind::Additive, ShaderKind::Particle, ShaderKind::RimLit, ShaderKind::Cutout}) {
    // back starts as Lit, so for Lit the value check alone could not fail; the returned true
    // covers that case.
    ShaderKind back = ShaderKind::Lit;
    EXPECT_TRUE(parseShaderKind(shaderKindName(k), back));
    EXPECT_EQ(back, k);
  }
  // A failed parse must leave its output untouched, so a caller can load a default beforehand.
  ShaderKind unknown = ShaderKind::Unlit;
  EXPECT_FALSE(parseShaderKind("Glossy", unknown));
  EXPECT_EQ(unknown, ShaderKind::Unlit);
}

}  // namespace
}  // namespace engine
