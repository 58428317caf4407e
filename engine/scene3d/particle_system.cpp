/*
 * Runs a fixed pool of particles, with the live ones packed into the first alive_ slots. update()
 * passes the frame time to simulate(), which first ages and moves what is alive and then emits, so
 * new particles start moving on the next step. play() sorts the bursts and rewinds the cycle;
 * restart() also clears the pool and reseeds, so the random sequence begins again.
 */
#include "engine/scene3d/particle_system.h"

#include "engine/core/object.h"
#include "engine/core/world.h"

#include <algorithm>
#include <cmath>

namespace engine {

ParticleSystem::ParticleSystem(int cap) : SceneComponent(SceneKind::Particles), seed_(random().nextU64()) {
  setCapacity(cap);
  rng_.setSeed(seed_);
}

void ParticleSystem::setCapacity(int cap) {
  // Replaces the whole pool, so live particles are lost; there is always at least one slot.
  pool_.assign(static_cast<size_t>(std::max(1, cap)), Particle{});
  alive_ = 0;
}

void ParticleSystem::setSeed(uint64_t seed) {
  seed_ = seed;
  rng_.setSeed(seed);
}

void ParticleSystem::play() {
  if (emitting_) return;
  emitting_ = true;
  // Sorted here, not per step: the pool must not allocate or reorder while it runs.
  std::sort(bursts.begin(), bursts.end(), [](const Burst& a, const Burst& b) { return a.time < b.time; });
  cycleTime_ = 0;
  emitCarry_ = 0;
  nextBurst_ = 0;
}

void ParticleSystem::stop(bool clearParticles) {
  emitting_ = false;
  if (clearParticles) clear();
}

void ParticleSystem::restart() {
  clear();
  rng_.setSeed(seed_);
  // play() returns at once while emitting, so the flag must be cleared first.
  emitting_ = false;
  play();
}

void ParticleSystem::clear() { alive_ = 0; }

void ParticleSystem::onEnable() {
  SceneComponent::onEnable();
  // The first play waits for start, so settings made right after adding the component count.
  if (playOnEnable && started()) restart();
}

void ParticleSystem::start() {
  // The check on emitting_ leaves alone a system that was already played by hand before start.
  if (playOnEnable && !emitting_) restart();
}

void ParticleSystem::update() { simulate(world().time().deltaTime()); }

void ParticleSystem::spawnOne() {
  // A full pool counts the particle as dropped instead of growing.
  if (alive_ >= capacity()) {
    ++dropped_;
    return;
  }
  Particle& p = pool_[static_cast<size_t>(alive_++)];
  // Direction and offset in the emitter's own frame (forward is +z).
  Vec3 dir(0, 0, 1);
  Vec3 offset(0);
  switch (shape) {
    case EmitterShape::Point: break;
    case EmitterShape::Sphere: {
      // An even spread of z and angle covers the sphere evenly; picking two angles would crowd the
      // poles.
      float z = rng_.range(-1.0f, 1.0f);
      float a = rng_.range(0.0f, 2 * kPi);
      float r = std::sqrt(std::max(0.0f, 1 - z * z));
      dir = {r * std::cos(a), r * std::sin(a), z};
      // The cube root fills the volume evenly: a draw of 0.125 lands at half the radius.
      offset = dir * (shapeRadius * std::cbrt(rng_.value()));
      break;
    }
    case EmitterShape::Cone: {
      // The square root keeps particles from bunching round the axis: a draw of 0.25 gives half of
      // coneAngle.
      float spread = coneAngle * kDeg2Rad * std::sqrt(rng_.value());
      float a = rng_.range(0.0f, 2 * kPi);
      dir = {std::sin(spread) * std::cos(a), std::sin(spread) * std::sin(a), std::cos(spread)};
      float rr = shapeRadius * std::sqrt(rng_.value());
      // Uses the same angle as the direction, so particles fly away from the axis on the side
      // where they start.
      offset = {rr * std::cos(a), rr * std::sin(a), 0};
      break;
    }
    case EmitterShape::Ring: {
      // Round the emitter's forward axis, flying outwards and along forward (fire on a rim).
      float a = rng_.range(0.0f, 2 * kPi);
      Vec3 radial(std::cos(a), std::sin(a), 0);
      offset = radial * shapeRadius;
      // 0 degrees sends particles straight forward, 90 straight outwards.
      float tilt = coneAngle * kDeg2Rad;
      dir = glm::normalize(Vec3(0, 0, std::cos(tilt)) + radial * std::sin(tilt));
      break;
    }
  }
  float speed = pick(startSpeed);
  if (space == SimulationSpace::World) {
    const Transform& tr = transform();
    p.position = tr.position() + tr.rotation() * offset;
    p.velocity = tr.rotation() * dir * speed;
  } else {
    p.position = offset;
    p.velocity = dir * speed;
  }
  p.age = 0;
  // The minimum keeps age / lifetime in simulate() from dividing by zero.
  p.lifetime = std::max(1e-3f, pick(startLifetime));
  p.startSize = p.size = pick(startSize);
  p.rotation = pick(startRotation);
  p.color = startColor * colorOverLifetime.evaluate(0);
}

void ParticleSystem::emit(int n) {
  for (int i = 0; i < n; ++i) spawnOne();
}

void ParticleSystem::simulate(float dt) {
  // Written this way round so that NaN is rejected along with zero and negative steps.
  if (!(dt > 0)) return;
  // Age, move and retire; the live block stays packed at the front of the pool.
  Vec3 g = gravity * gravityModifier;
  // Gravity is given in world axes, while local particles move in the emitter's frame.
  if (space == SimulationSpace::Local) g = glm::inverse(transform().rotation()) * g;
  // With drag 2 and a step of 0.1 the factor is 0.8; the floor stops a long step from reversing
  // the motion.
  float keep = std::max(0.0f, 1.0f - drag * dt);
  for (int i = 0; i < alive_;) {
    Particle& p = pool_[static_cast<size_t>(i)];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last live particle fills the gap, and i stays put so that it is still processed in
      // this step.
      p = pool_[static_cast<size_t>(--alive_)];
      continue;
    }
    p.velocity = (p.velocity + g * dt) * keep;
    p.position += p.velocity * dt;
    float life = p.age / p.lifetime;
    p.size = p.startSize * lerpUnclamped(1.0f, endSizeFactor, life);
    p.color = startColor * colorOverLifetime.evaluate(life);
    ++i;
  }
  if (!emitting_) return;
  float previous = cycleTime_;
  cycleTime_ += dt;
  // Capped so that a step running past the end emits nothing for the time beyond duration.
  float cycleEnd = std::min(cycleTime_, duration);
  // Bursts in this step, in time order.
  while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= cycleEnd) emit(bursts[nextBurst_++].count);
  if (emissionRate > 0) {
    // Carries the fraction over: at 10 per second and steps of 0.016 it grows by 0.16, so the
    // seventh step emits one and keeps 0.12.
    emitCarry_ += emissionRate * std::max(0.0f, cycleEnd - std::min(previous, duration));
    int n = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(n);
    emit(n);
  }
  if (cycleTime_ >= duration) {
    if (looping) {
      // emitCarry_ is left as it is, so the fraction passes into the next cycle.
      cycleTime_ = 0;
      nextBurst_ = 0;
    } else {
      emitting_ = false;
    }
  }
}

}  // namespace engine
