// The look of each effect, made by code: settings for a particle system (or a trail) that turn
// it into ring fire, a goal blast, confetti, a block burst, haze or the swipe trail. Sizes are
// in metres of the court; every system keeps a fixed pool sized for its look.
#pragma once

namespace engine {
class GameObject;
class ParticleSystem;
class TrailRenderer;
class World;
}  // namespace engine

namespace ParticleLooks {

// Flames licking up round the rim while the ball is on fire (looping).
void RingFire(engine::ParticleSystem& ps, float ringRadius);
// One flare of flame round the rim (a goal on fire).
void RingFlameFlare(engine::ParticleSystem& ps, float ringRadius);
// A burst of golden sparks from the ring (a goal in a streak).
void GoalBlast(engine::ParticleSystem& ps);
// One colour of the bonus confetti; the confetti is several of these.
void ConfettiColour(engine::ParticleSystem& ps, int colourIndex);
inline constexpr int kConfettiColours = 5;
// Chips of light where a hand blocks the ball.
void BlockBurst(engine::ParticleSystem& ps);
// A thin slow haze over the court.
void Fog(engine::ParticleSystem& ps);
// The ribbon and the sparks of the swipe trail.
void SwipeRibbon(engine::TrailRenderer& trail);
void SwipeSparks(engine::ParticleSystem& ps);

// Whether the object or anything below it already carries a particle system.
bool HasParticles(const engine::GameObject& effect);
// A child of the effect object carrying a particle system with `capacity` particles; with
// `upwards` it emits along the world's up, whatever way the effect object faces.
engine::ParticleSystem& AddEmitter(engine::GameObject& effect, const char* name, int capacity, bool upwards);

}  // namespace ParticleLooks
