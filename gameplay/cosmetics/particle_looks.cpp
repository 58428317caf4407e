/*
 * Writes each effect's numbers into a particle system or trail that the caller supplies; none of
 * these looks creates the system or starts it. AddEmitter makes the child object and its system,
 * and a look is then applied to it. A setting that a look does not mention keeps its earlier
 * value, so applying one look over another can leave traces of the first. The bursts share OneShot
 * for their timing, and the colour fades are built by Ramp.
 */
#include "gameplay/cosmetics/particle_looks.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/scene3d/particle_system.h"
#include "engine/scene3d/trail_renderer.h"

#include <vector>

namespace ParticleLooks {

using engine::Color;
using engine::Gradient;

namespace {

// Keys are copied in the order given and not sorted, so callers list them from time 0 to time 1.
Gradient Ramp(std::initializer_list<Gradient::Key> keys) {
  Gradient g;
  g.keys.assign(keys.begin(), keys.end());
  return g;
}

// With the rate at 0, the burst at time 0 is the sole source of particles. The duration therefore
// does not set how long the effect is seen; the particles' lifetime does.
void OneShot(engine::ParticleSystem& ps, float duration, int count) {
  ps.looping = false;
  ps.duration = duration;
  ps.emissionRate = 0;
  ps.bursts = {{0.0f, count}};
}

}  // namespace

// At 140 particles a second living at most 0.45 s, about 63 are alive at once (140 x 0.45); the
// emitter's capacity has to cover that or the flames thin out.
void RingFire(engine::ParticleSystem& ps, float ringRadius) {
  ps.looping = true;
  ps.duration = 1.0f;
  ps.emissionRate = 140;
  // Cleared so that a burst left from an earlier look does not add puffs to the steady flame.
  ps.bursts.clear();
  ps.shape = engine::EmitterShape::Ring;
  ps.shapeRadius = ringRadius;
  ps.coneAngle = 6;
  ps.startLifetime = {0.25f, 0.45f};
  ps.startSpeed = {0.35f, 0.7f};
  ps.startSize = {0.07f, 0.13f};
  ps.startRotation = {0.0f, 360.0f};
  ps.endSizeFactor = 0.15f;
  ps.gravityModifier = -0.25f;  // hot air lifts the flames
  ps.drag = 1.5f;
  ps.startColor = Color::white();
  // Runs from yellow through orange to dark red as a flame cools. The last alpha is 0, so
  // particles fade out instead of vanishing at full strength.
  ps.colorOverLifetime = Ramp({{0.0f, Color(1.0f, 0.9f, 0.45f, 0.9f)},
                               {0.3f, Color(1.0f, 0.5f, 0.08f, 0.8f)},
                               {0.7f, Color(0.85f, 0.15f, 0.03f, 0.45f)},
                               {1.0f, Color(0.3f, 0.02f, 0.0f, 0.0f)}});
  // Particles already emitted stay where they are in the world if the emitter moves.
  ps.space = engine::SimulationSpace::World;
  ps.blend = engine::BlendMode::Additive;
}

// All 36 particles start together and live at most 0.5 s, so the flare outlasts its 0.3 s
// duration. It opens wider than the steady fire, with a cone of 25 against 6, and throws its
// flames faster.
void RingFlameFlare(engine::ParticleSystem& ps, float ringRadius) {
  OneShot(ps, 0.3f, 36);
  ps.shape = engine::EmitterShape::Ring;
  ps.shapeRadius = ringRadius;
  ps.coneAngle = 25;
  ps.startLifetime = {0.3f, 0.5f};
  ps.startSpeed = {1.0f, 1.7f};
  ps.startSize = {0.1f, 0.18f};
  ps.startRotation = {0.0f, 360.0f};
  ps.endSizeFactor = 0.2f;
  ps.gravityModifier = 0.0f;
  ps.drag = 2.0f;
  ps.colorOverLifetime = Ramp({{0.0f, Color(1.0f, 0.98f, 0.75f, 1.0f)},
                               {0.35f, Color(1.0f, 0.55f, 0.1f, 0.8f)},
                               {1.0f, Color(0.7f, 0.1f, 0.02f, 0.0f)}});
  ps.blend = engine::BlendMode::Additive;
}

// The 48 sparks leave at once in all directions, and the last is gone after 0.8 s, although the
// duration is 0.5 s.
void GoalBlast(engine::ParticleSystem& ps) {
  OneShot(ps, 0.5f, 48);
  ps.shape = engine::EmitterShape::Sphere;
  ps.shapeRadius = 0.15f;
  ps.startLifetime = {0.45f, 0.8f};
  ps.startSpeed = {2.0f, 4.0f};
  ps.startSize = {0.05f, 0.11f};
  ps.endSizeFactor = 0.3f;
  ps.gravityModifier = 0.35f;
  ps.drag = 2.2f;
  ps.colorOverLifetime = Ramp({{0.0f, Color(1.0f, 1.0f, 0.85f, 1.0f)},
                               {0.3f, Color(1.0f, 0.82f, 0.25f, 0.95f)},
                               {1.0f, Color(1.0f, 0.4f, 0.05f, 0.0f)}});
  ps.blend = engine::BlendMode::Additive;
}

void ConfettiColour(engine::ParticleSystem& ps, int colourIndex) {
  static const Color kColours[kConfettiColours] = {Color::hex(0xFF4D6D), Color::hex(0xFFD23F), Color::hex(0x3EC1FF),
                                                   Color::hex(0x5BE37D), Color::hex(0xC86BFF)};
  // Wraps any index into 0 to 4, negative ones too, since % keeps the sign in C++: 7 gives 2, and
  // -1 gives (-1 + 5) % 5 = 4.
  const int n = ((colourIndex % kConfettiColours) + kConfettiColours) % kConfettiColours;
  OneShot(ps, 0.2f, 16);
  ps.shape = engine::EmitterShape::Cone;
  ps.coneAngle = 38;
  ps.shapeRadius = 0.2f;
  ps.startLifetime = {1.4f, 2.2f};
  ps.startSpeed = {3.0f, 5.5f};
  ps.startSize = {0.05f, 0.09f};
  ps.startRotation = {0.0f, 360.0f};
  ps.endSizeFactor = 0.8f;
  ps.gravityModifier = 0.3f;
  ps.drag = 1.4f;
  // The tint sits here and the gradient below stays white, so one gradient serves all five
  // colours; it holds full alpha for 80% of the life and then fades.
  ps.startColor = kColours[n];
  ps.colorOverLifetime = Ramp({{0.0f, Color::white()}, {0.8f, Color::white()}, {1.0f, Color(1, 1, 1, 0)}});
  ps.blend = engine::BlendMode::Alpha;
  // Each colour its own stream, so the pieces do not fall in step.
  ps.setSeed(0xC0FFEEu + static_cast<uint64_t>(n) * 7919u);
}

// Smaller and shorter than the goal blast: 28 chips from a radius of 0.08, the last gone after
// 0.55 s.
void BlockBurst(engine::ParticleSystem& ps) {
  OneShot(ps, 0.3f, 28);
  ps.shape = engine::EmitterShape::Sphere;
  ps.shapeRadius = 0.08f;
  ps.startLifetime = {0.3f, 0.55f};
  ps.startSpeed = {1.5f, 3.2f};
  ps.startSize = {0.05f, 0.1f};
  ps.endSizeFactor = 0.15f;
  ps.gravityModifier = 0.5f;
  ps.drag = 1.5f;
  ps.colorOverLifetime = Ramp({{0.0f, Color(1.0f, 1.0f, 1.0f, 1.0f)},
                               {0.4f, Color(0.6f, 0.85f, 1.0f, 0.9f)},
                               {1.0f, Color(0.3f, 0.55f, 1.0f, 0.0f)}});
  ps.blend = engine::BlendMode::Additive;
}

void Fog(engine::ParticleSystem& ps) {
  ps.looping = true;
  ps.duration = 4.0f;
  ps.emissionRate = 5;
  // Gives the haze some body at once; the rate alone would need 1.6 s to emit 8 puffs (8 / 5).
  ps.bursts = {{0.0f, 8}};
  ps.shape = engine::EmitterShape::Sphere;
  ps.shapeRadius = 1.6f;
  ps.startLifetime = {3.0f, 4.5f};
  ps.startSpeed = {0.04f, 0.14f};
  ps.startSize = {1.2f, 2.2f};
  ps.startRotation = {0.0f, 360.0f};
  // Above 1, so puffs grow as they age: one that starts at 2.2 ends at about 3.5.
  ps.endSizeFactor = 1.6f;
  ps.gravityModifier = 0.0f;
  // Alpha starts and ends at 0, so the large puffs neither pop in nor out. The peak must stay low
  // because puffs overlap: ten layers at 0.07 already cover about half of what is behind them (1 -
  // 0.93^10).
  ps.colorOverLifetime = Ramp({{0.0f, Color(1, 1, 1, 0)}, {0.3f, Color(0.85f, 0.9f, 1.0f, 0.07f)},
                               {0.7f, Color(0.85f, 0.9f, 1.0f, 0.06f)}, {1.0f, Color(1, 1, 1, 0)}});
  ps.blend = engine::BlendMode::Alpha;
}

void SwipeRibbon(engine::TrailRenderer& trail) {
  // The ribbon spans the last 0.22 s of movement, so a faster swipe draws a longer one; its width
  // tapers to 0 at the old end.
  trail.time = 0.22f;
  trail.startWidth = 0.32f;
  trail.endWidth = 0.0f;
  trail.minVertexDistance = 0.02f;
  trail.colorGradient = Ramp({{0.0f, Color(1.0f, 1.0f, 1.0f, 0.95f)},
                              {0.4f, Color(0.55f, 0.9f, 1.0f, 0.7f)},
                              {1.0f, Color(0.2f, 0.5f, 1.0f, 0.0f)}});
  // Made anew on each call, so changing one ribbon's material does not touch another's.
  trail.material = std::make_shared<engine::Material>(engine::ShaderKind::Additive);
  trail.material->name = "SwipeTrail";
}

// The first 6 sparks mark the press at once, then 45 a second follow. With lives up to 0.35 s,
// about 22 are alive at most near the start (6 + 45 x 0.35).
void SwipeSparks(engine::ParticleSystem& ps) {
  ps.looping = true;
  ps.duration = 1.0f;
  ps.emissionRate = 45;
  ps.bursts = {{0.0f, 6}};
  ps.shape = engine::EmitterShape::Sphere;
  ps.shapeRadius = 0.03f;
  ps.startLifetime = {0.2f, 0.35f};
  ps.startSpeed = {0.15f, 0.45f};
  ps.startSize = {0.06f, 0.12f};
  ps.endSizeFactor = 0.1f;
  ps.gravityModifier = 0.0f;
  ps.drag = 2.0f;
  ps.colorOverLifetime = Ramp({{0.0f, Color(1.0f, 1.0f, 1.0f, 1.0f)}, {1.0f, Color(0.4f, 0.8f, 1.0f, 0.0f)}});
  // Sparks stay behind where they were emitted as the trail object moves with the finger; in local
  // space they would be dragged along.
  ps.space = engine::SimulationSpace::World;
  ps.blend = engine::BlendMode::Additive;
}

bool HasParticles(const engine::GameObject& effect) {
  return effect.getComponentInChildren<engine::ParticleSystem>(true) != nullptr;
}

engine::ParticleSystem& AddEmitter(engine::GameObject& effect, const char* name, int capacity, bool upwards) {
  engine::GameObject* child = effect.world().createObject(name, &effect);
  // Points the child's forward, the emission direction, at the world's up. The second argument
  // must be some other axis: an up hint parallel to the view direction would leave the turn about
  // it undefined.
  if (upwards) child->transform().setRotation(engine::lookRotation(engine::axis::up, engine::axis::forward));
  return *child->addComponent<engine::ParticleSystem>(capacity);
}

}  // namespace ParticleLooks
