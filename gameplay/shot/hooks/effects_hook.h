// What play asks of the effects holder (ParticleHandler): the ring fire of a streak, and the
// ring flame particle switched off shortly after a goal.
#pragma once

#include "gameplay/shot/hooks/hook_slot.h"

class ShotEffectsHook {
 public:
  virtual ~ShotEffectsHook() = default;
  // ParticleHandler.RemoveFireParticle().
  virtual void RemoveFireParticle() = 0;
  // Deactivates ParticleHandler._GoRingflamePArticle.
  virtual void DeactivateRingFlameParticle() = 0;

  static inline HookSlot<ShotEffectsHook> sCurrent{"ParticleHandler (ShotEffectsHook)"};
};
