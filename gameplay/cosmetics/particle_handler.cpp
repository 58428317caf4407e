#include "gameplay/cosmetics/particle_handler.h"

#include "gameplay/sound/sound_handler.h"

#include "engine/core/log.h"

engine::Ref<ParticleHandler> ParticleHandler::_instance;

ParticleHandler::ParticleHandler() { _instance = this; }

void ParticleHandler::AddFireParticle() {
  engine::GameObject* flame = _GoRingFlame.get();
  if (!flame) return;
  flame->setActive(true);
  if (SoundHandler* sound = SoundHandler::instance.get()) sound->FireParticleSoundLoop();
  else engine::log::info("ParticleHandler: no SoundHandler; the ring fire burns without its loop");
}

void ParticleHandler::RemoveFireParticle() {
  if (engine::GameObject* flame = _GoRingFlame.get()) flame->setActive(false);
}
