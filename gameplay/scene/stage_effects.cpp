// The trajectory dot pools, the effect objects (ring fire and flames, goal blast, confetti,
// block burst, floor fog) and the ball, trail and shooter materials.
#include "gameplay/scene/stage_build.h"

#include "engine/core/world.h"
#include "engine/scene3d/mesh_renderer.h"
#include "engine/scene3d/particle_system.h"
#include "engine/scene3d/texture.h"

#include <fmt/format.h>

namespace stage {
namespace {

using engine::Color;
using engine::Vec3;

// The cache only grows, so the vector can hold more looks than `count` asks for, and the caller
// cuts its own copy to size. A later call with a larger count adds to the same vector.
const std::vector<engine::TexturePtr>& CachedBallTextures(int count) {
  // Ball skins cost a few milliseconds each; every scene load shares them.
  static std::vector<engine::TexturePtr> textures;
  // Only missing looks are made: after a call for 8, a call for 12 makes 8 to 11, and a call for 5
  // makes nothing.
  while (static_cast<int>(textures.size()) < count)
    textures.push_back(engine::textures::ballLook(static_cast<int>(textures.size()), 256));
  return textures;
}

engine::Gradient Ramp(std::initializer_list<engine::Gradient::Key> keys) {
  engine::Gradient g;
  g.keys = keys;
  return g;
}

engine::MaterialPtr ParticleMaterial(const char* name, engine::ShaderKind kind) {
  auto m = std::make_shared<engine::Material>(kind, Color::white());
  m->name = name;
  return m;
}

// Returns the particle system for the caller to fill in, and hands the object out through `out`, a
// field of SideControlParts, so the caller can switch it off once the settings are done.
engine::ParticleSystem* Effect(engine::World& w, const char* name, engine::GameObject* parent, const Vec3& at,
                               const Vec3& euler, int capacity, engine::GameObject*& out) {
  out = w.createObject(name, parent);
  out->transform().setLocalPosition(at);
  out->transform().setLocalEulerAngles(euler);
  auto* ps = out->addComponent<engine::ParticleSystem>(capacity);
  ps->playOnEnable = true;
  return ps;
}

}  // namespace

// Fills two pools that run in step: dots[i] and ghostDots[i] have the same scale and share one
// sphere mesh. Each pool shares one material, so a colour change there reaches all its dots.
// Entries are appended without clearing, so both pools should come in empty.
void BuildDots(engine::World& w, const PlayConfig& p, SideControlParts& parts) {
  engine::MeshPtr dot = engine::meshes::sphere(p.dotRadius, 10, 6);
  parts.dotMaterial = std::make_shared<engine::Material>(engine::ShaderKind::UnlitTransparent, p.dotColor);
  parts.dotMaterial->name = "TrajectoryDot";
  parts.ghostDotMaterial = std::make_shared<engine::Material>(engine::ShaderKind::UnlitTransparent, p.ghostDotColor);
  parts.ghostDotMaterial->name = "GhostDot";
  parts.ghostDotMaterial->renderQueue = -1;
  // A dark rim round every aim dot, drawn before it: the bright dot reads on the white seats
  // and the light floor as well as on the dark stands.
  auto halo = std::make_shared<engine::Material>(engine::ShaderKind::UnlitTransparent, p.dotHaloColor);
  halo->name = "TrajectoryDotHalo";
  halo->renderQueue = -2;
  engine::GameObject* dots = w.createObject("TrajectoryDots");
  // With 10 dots the scale runs 1.0, 0.96 and so on down to 0.64 for dot 9; it stops short of 0.6
  // because i never reaches the count. A count of zero skips the loop, and with it the division.
  for (int i = 0; i < p.dotCount; ++i) {
    // Farther dots are a touch smaller, so the path reads as going away.
    const float scale = 1.0f - 0.4f * static_cast<float>(i) / static_cast<float>(p.dotCount);
    engine::GameObject* d = MeshObject(w, fmt::format("Dot_{:02}", i), dots, dot, parts.dotMaterial,
                                       parts.dotParkPosition, {0, 0, 0}, false);
    d->transform().setLocalScale(Vec3(scale));
    // The rim is a child of the dot, so it moves with it and the scales multiply: a dot at 0.8
    // with a halo scale of 1.5 gets a rim 1.2 times dotRadius. At 1 or below the rim would not
    // stick out past the dot, so none is made.
    if (p.dotHaloScale > 1.0f) {
      engine::GameObject* rim = MeshObject(w, "Halo", d, dot, halo, {0, 0, 0}, {0, 0, 0}, false);
      rim->transform().setLocalScale(Vec3(p.dotHaloScale));
    }
    parts.dots.push_back(d);
    engine::GameObject* g = MeshObject(w, fmt::format("GhostDot_{:02}", i), dots, dot, parts.ghostDotMaterial,
                                       parts.ghostDotParkPosition, {0, 0, 0}, false);
    g->transform().setLocalScale(Vec3(scale));
    parts.ghostDots.push_back(g);
  }
}

// Each effect is set up in full and then switched off, so it stays hidden until its object is
// activated through `parts`. The ring effects are created under parts.basket, so the basket has to
// be built first; the block burst and the fog have no parent.
void BuildEffects(engine::World& w, const StageConfig& s, SideControlParts& parts) {
  const float ringR = s.rimInnerRadius + s.rimTube;
  auto additive = ParticleMaterial("ParticleAdditive", engine::ShaderKind::Additive);
  auto blended = ParticleMaterial("ParticleBlended", engine::ShaderKind::Particle);
  const Vec3 up(-90, 0, 0);  // emitters shoot along their forward; this turns it upwards

  // Flames round the rim while the ball is on fire.
  auto* fire = Effect(w, "RingFire", parts.basket, {0, 0, 0}, up, 160, parts.ringFire);
  fire->looping = true;
  // At 90 a second and at most 0.6 s of life, about 54 flames are alive at once, well inside the
  // capacity of 160. Check that sum again when raising the rate or the lifetime.
  fire->emissionRate = 90;
  fire->shape = engine::EmitterShape::Ring;
  fire->shapeRadius = ringR;
  fire->coneAngle = 8;
  fire->startLifetime = {0.35f, 0.6f};
  fire->startSpeed = {0.4f, 0.9f};
  fire->startSize = {0.10f, 0.16f};
  fire->endSizeFactor = 0.2f;
  fire->gravityModifier = -0.15f;
  fire->colorOverLifetime = Ramp({{0, Color(1, 0.95f, 0.5f, 1)}, {0.4f, Color(1, 0.55f, 0.1f, 0.9f)},
                                              {1, Color(0.8f, 0.1f, 0.0f, 0)}});
  fire->blend = engine::BlendMode::Additive;
  fire->material = additive;
  parts.ringFire->setActive(false);

  // A low steady flame that stays on the rim with the fire.
  auto* flame = Effect(w, "RingFlame", parts.basket, {0, 0.01f, 0}, up, 80, parts.ringFlame);
  flame->looping = true;
  flame->emissionRate = 50;
  flame->shape = engine::EmitterShape::Ring;
  flame->shapeRadius = ringR;
  flame->coneAngle = 3;
  flame->startLifetime = {0.2f, 0.3f};
  flame->startSpeed = {0.2f, 0.35f};
  flame->startSize = {0.06f, 0.09f};
  flame->endSizeFactor = 0.4f;
  flame->colorOverLifetime = engine::Gradient(Color(0.5f, 0.8f, 1, 1), Color(0.1f, 0.3f, 1, 0));
  flame->blend = engine::BlendMode::Additive;
  flame->material = additive;
  parts.ringFlame->setActive(false);

  // A burst of flame through the ring when a fire ball scores.
  auto* burst = Effect(w, "RingFlameParticle", parts.basket, {0, -0.05f, 0}, {90, 0, 0}, 80, parts.ringFlameParticle);
  // This emitter is turned +90 about x, the opposite of `up`, so it shoots down through the ring
  // as a scored ball does.
  burst->duration = 0.5f;
  burst->bursts = {{0, 50}};
  burst->shape = engine::EmitterShape::Cone;
  burst->shapeRadius = s.rimInnerRadius * 0.8f;
  burst->coneAngle = 20;
  burst->startLifetime = {0.3f, 0.5f};
  burst->startSpeed = {1.5f, 3.0f};
  burst->startSize = {0.12f, 0.2f};
  burst->endSizeFactor = 0.1f;
  burst->colorOverLifetime = engine::Gradient(Color(1, 0.8f, 0.3f, 1), Color(1, 0.2f, 0, 0));
  burst->blend = engine::BlendMode::Additive;
  burst->material = additive;
  parts.ringFlameParticle->setActive(false);

  // The bonus shot's confetti over the basket.
  auto* confetti = Effect(w, "BonusParticle", parts.basket, {0, 0.6f, 0}, up, 140, parts.bonusParticle);
  confetti->duration = 2.0f;
  confetti->bursts = {{0, 110}};
  confetti->coneAngle = 45;
  confetti->startLifetime = {1.2f, 2.0f};
  confetti->startSpeed = {3.0f, 6.0f};
  confetti->startSize = {0.05f, 0.09f};
  confetti->startRotation = {0.0f, 360.0f};
  confetti->gravityModifier = 0.35f;
  confetti->drag = 1.2f;
  confetti->startColor = Color(1, 0.85f, 0.25f, 1);
  confetti->colorOverLifetime = Ramp({{0, Color(1, 1, 1, 1)}, {0.5f, Color(0.6f, 1, 0.8f, 1)},
                                                  {1, Color(1, 0.5f, 0.9f, 0)}});
  confetti->blend = engine::BlendMode::Alpha;
  confetti->material = blended;
  parts.bonusParticle->setActive(false);

  // The blast round the ring on a goal in a streak.
  auto* blast = Effect(w, "GoalBlastOnCombo", parts.basket, {0, -0.1f, 0}, up, 90, parts.goalBlastOnCombo);
  blast->duration = 0.8f;
  blast->bursts = {{0, 70}};
  blast->shape = engine::EmitterShape::Sphere;
  blast->shapeRadius = 0.15f;
  blast->startLifetime = {0.4f, 0.7f};
  blast->startSpeed = {1.5f, 3.5f};
  blast->startSize = {0.08f, 0.16f};
  blast->endSizeFactor = 0.1f;
  blast->drag = 2.0f;
  blast->colorOverLifetime = engine::Gradient(Color(1, 1, 1, 1), Color(0.3f, 0.6f, 1, 0));
  blast->blend = engine::BlendMode::Additive;
  blast->material = additive;
  parts.goalBlastOnCombo->setActive(false);

  // The block burst the effects manager plays where a hand stops the ball.
  auto* block = Effect(w, "BlockParticle", nullptr, s.rimCentre + Vec3(0, 0, -2), {0, 180, 0}, 60, parts.blockParticle);
  // The spot two units along -z from the rim is only a starting place, since the burst belongs
  // wherever the ball was stopped.
  block->duration = 0.5f;
  block->bursts = {{0, 40}};
  block->shape = engine::EmitterShape::Sphere;
  block->shapeRadius = 0.1f;
  block->startLifetime = {0.25f, 0.45f};
  block->startSpeed = {2.0f, 4.0f};
  block->startSize = {0.06f, 0.12f};
  block->endSizeFactor = 0.2f;
  block->drag = 3.0f;
  block->colorOverLifetime = engine::Gradient(Color(1, 1, 0.8f, 1), Color(1, 0.6f, 0.2f, 0));
  block->blend = engine::BlendMode::Additive;
  block->material = additive;
  parts.blockParticle->setActive(false);

  // Fog drifting low over the court.
  auto* fog = Effect(w, "FogParticle", nullptr, {0, 0.3f, -7}, up, 40, parts.fogParticle);
  fog->looping = true;
  fog->duration = 8;
  // Four a second living up to 9 s makes about 36 puffs at once, just under the capacity of 40.
  fog->emissionRate = 4;
  fog->shape = engine::EmitterShape::Sphere;
  fog->shapeRadius = 7;
  fog->startLifetime = {6, 9};
  fog->startSpeed = {0.05f, 0.2f};
  fog->startSize = {3, 5};
  fog->endSizeFactor = 1.4f;
  // Alpha starts and ends at zero, so the big puffs never pop in or out; the fade-in takes 30% of
  // a life, 1.8 to 2.7 s.
  fog->colorOverLifetime = Ramp({{0, Color(1, 1, 1, 0)}, {0.3f, Color(1, 1, 1, 0.12f)},
                                            {1, Color(1, 1, 1, 0)}});
  fog->blend = engine::BlendMode::Alpha;
  fog->material = blended;
  parts.fogParticle->setActive(false);
}

// Run this after the shooter is built: it takes over the hand ball's material, and without a hand
// ball it falls back to a copy.
void BuildMaterials(const PlayConfig& p, SideControlParts& parts) {
  // The copy may be longer than this config needs, so the resize trims it, for example from 12
  // cached looks to 5.
  parts.ballTextures = CachedBallTextures(p.ballCount);
  parts.ballTextures.resize(static_cast<size_t>(p.ballCount));

  parts.basketBallMaterial = std::make_shared<engine::Material>(engine::ShaderKind::Lit, Color::white());
  parts.basketBallMaterial->name = "BasketBall";
  parts.basketBallMaterial->setFloat("_Glossiness", 0.3f);
  // front() needs at least one texture, so ballCount must be 1 or more.
  parts.basketBallMaterial->mainTexture = parts.ballTextures.front();
  // This is the material the hand ball is drawn with, not a copy, so a change made through
  // rendBallMaterial shows on the ball in his hand.
  if (parts.handBall)
    if (auto* r = parts.handBall->getComponent<engine::MeshRenderer>()) parts.rendBallMaterial = r->sharedMaterial();
  if (!parts.rendBallMaterial) parts.rendBallMaterial = parts.basketBallMaterial->clone();

  parts.ballFadeOutMaterial = std::make_shared<engine::Material>(engine::ShaderKind::Transparent, Color::white());
  parts.ballFadeOutMaterial->name = "BallFadeOut";

  parts.ballTrailMaterial = std::make_shared<engine::Material>(engine::ShaderKind::Additive, Color(1, 0.7f, 0.3f, 0.6f));
  parts.ballTrailMaterial->name = "BallTrail";

  // Cleared first, so a second call does not double the list and index i keeps matching
  // shooterLooks[i].
  parts.playerMaterials.clear();
  for (size_t i = 0; i < p.shooterLooks.size(); ++i) {
    SideControlParts::PlayerMaterialPair pair;
    pair.body = LitMaterial(fmt::format("PlayerBody_{}", i), p.shooterLooks[i].body, 0.1f);
    pair.hairBoots = LitMaterial(fmt::format("PlayerHairBoots_{}", i), p.shooterLooks[i].hairBoots, 0.4f);
    parts.playerMaterials.push_back(pair);
  }
}

}  // namespace stage
