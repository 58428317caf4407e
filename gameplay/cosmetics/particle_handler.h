// Holds the scene's effect objects. Play switches two of them: the ring flame that burns on the
// rim (with its fire loop sound) while the ball is on fire, and the ring flame particle that a
// goal switches off shortly after; the scene drives the others.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/scene3d/material.h"

#include <memory>
#include <vector>

class ShotEffectsHook;

class ParticleHandler : public engine::Component {
 public:
  static engine::Ref<ParticleHandler> _instance;

  ParticleHandler();
  ~ParticleHandler() override;

  // Effect objects (scene settings), inactive until played.
  engine::ObjectRef _GoBonusParticle;
  engine::ObjectRef _GoGoalBlastOnCombo;
  engine::ObjectRef _GoRingFire;
  engine::ObjectRef _GoblockParticle;
  engine::ObjectRef _GoRingflamePArticle;
  engine::ObjectRef _GoFogParticle;
  engine::ObjectRef _GoRingFlame;  // carries the audio source of the fire loop
  std::vector<engine::MaterialPtr> _BallTrailMaterial;

  // Lights the ring flame and starts its fire loop (SoundHandler.FireParticleSoundLoop).
  void AddFireParticle();
  // Puts the ring flame out; its loop stops with it.
  void RemoveFireParticle();
  // Called by the flick control in Tap; the hand ball has no particle of its own.
  void EnablePlayerAnimBallParticle() {}

 protected:
  // Registers itself and answers play's effect calls (ShotEffectsHook) while it lives.
  void awake() override;

 private:
  std::unique_ptr<ShotEffectsHook> mShotEffects;
};
