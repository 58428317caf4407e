// A particle effect (ring fire, goal blast, confetti, block burst, swipe trail): bursts and a
// continuous rate emit into a fixed pool; each particle flies under gravity, ages, and takes
// its colour and size from its age. Deterministic: its own random source, seeded at creation
// from the engine's, restarts from the same seed.
#pragma once

#include "engine/core/random.h"
#include "engine/scene3d/color.h"
#include "engine/scene3d/material.h"
#include "engine/scene3d/scene_registry.h"

#include <vector>

namespace engine {

struct FloatRange {
  float min = 0, max = 0;
  FloatRange() = default;
  FloatRange(float v) : min(v), max(v) {}  // NOLINT: a single value is a range
  FloatRange(float lo, float hi) : min(lo), max(hi) {}
};

enum class EmitterShape { Point, Sphere, Cone, Ring };
enum class SimulationSpace { World, Local };

struct Particle {
  Vec3 position{0};
  Vec3 velocity{0};
  float age = 0;
  float lifetime = 1;
  float startSize = 1;
  float size = 1;
  float rotation = 0;  // degrees, for billboards
  Color color;
};

class ParticleSystem : public SceneComponent {
 public:
  struct Burst {
    float time = 0;  // seconds into the cycle
    int count = 10;
  };

  explicit ParticleSystem(int capacity = 100);

  // Settings (set before play, or live).
  float duration = 1.0f;  // one cycle
  bool looping = false;
  // Plays when the component starts, and restarts whenever the object is re-activated.
  bool playOnEnable = true;
  float emissionRate = 0;    // particles per second during the cycle
  std::vector<Burst> bursts;
  FloatRange startLifetime{1.0f};
  FloatRange startSpeed{2.0f};
  FloatRange startSize{0.2f};
  FloatRange startRotation{0.0f};
  Color startColor = Color::white();
  Gradient colorOverLifetime = Gradient::constant(Color::white());  // multiplies startColor
  float endSizeFactor = 1.0f;       // size at death relative to the start size (linear)
  Vec3 gravity{0, -9.81f, 0};       // world gravity
  float gravityModifier = 0.0f;     // share of gravity applied
  float drag = 0.0f;                // velocity lost per second, as a fraction
  EmitterShape shape = EmitterShape::Cone;
  float shapeRadius = 0.1f;
  float coneAngle = 25.0f;  // degrees off the emitter's forward
  SimulationSpace space = SimulationSpace::World;
  BlendMode blend = BlendMode::Additive;
  MaterialPtr material;

  int capacity() const { return static_cast<int>(pool_.size()); }
  // Resizes the pool (drops live particles); not for use every frame.
  void setCapacity(int capacity);
  void setSeed(uint64_t seed);

  void play();     // starts a cycle when not playing (keeps live particles)
  void stop(bool clearParticles = false);  // stops emitting; live particles finish unless cleared
  void restart();  // clears, reseeds and plays from the start of a cycle
  void clear();
  // Emitting, or particles still alive.
  bool isPlaying() const { return emitting_ || alive_ > 0; }
  bool isEmitting() const { return emitting_; }
  int aliveCount() const { return alive_; }
  // The live particles are the first aliveCount() entries.
  const std::vector<Particle>& particles() const { return pool_; }
  // Particles wanted but not emitted because the pool was full.
  uint64_t droppedCount() const { return dropped_; }
  float cycleTime() const { return cycleTime_; }

  // Emits n particles now (clipped to the free pool).
  void emit(int n);
  // Steps the simulation by dt seconds (update calls it with the frame's time).
  void simulate(float dt);

  void onEnable() override;
  void start() override;
  void update() override;

 private:
  void spawnOne();
  float pick(const FloatRange& r) { return r.min == r.max ? r.min : rng_.range(r.min, r.max); }

  std::vector<Particle> pool_;
  int alive_ = 0;
  Random rng_;
  uint64_t seed_;
  bool emitting_ = false;
  float cycleTime_ = 0;
  float emitCarry_ = 0;
  size_t nextBurst_ = 0;
  uint64_t dropped_ = 0;
};

}  // namespace engine
