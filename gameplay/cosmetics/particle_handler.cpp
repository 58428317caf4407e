/*
 * Links play's effect calls to the scene's effect objects. Play reaches the handler through the
 * ShotEffectsHook adapter that awake connects, while scene code finds it through _instance. Both
 * paths end in switching an effect object on or off, and an object that is not set is passed over.
 */
#include "gameplay/cosmetics/particle_handler.h"

#include "gameplay/shot/hooks/effects_hook.h"
#include "gameplay/sound/sound_handler.h"

#include "engine/core/log.h"

namespace {

// What play asks of the effects holder, answered by the live handler.
class ParticleHandlerEffects : public ShotEffectsHook {
 public:
  explicit ParticleHandlerEffects(ParticleHandler& pHandler) : mHandler(&pHandler) {}
  void RemoveFireParticle() override {
    if (ParticleHandler* h = mHandler.get()) h->RemoveFireParticle();
  }
  void DeactivateRingFlameParticle() override {
    // The handler is looked up at each call through a reference, so a call that finds it gone does
    // nothing.
    ParticleHandler* h = mHandler.get();
    if (engine::GameObject* flare = h ? h->_GoRingflamePArticle.get() : nullptr) flare->setActive(false);
  }

 private:
  engine::Ref<ParticleHandler> mHandler;
};

}  // namespace

engine::Ref<ParticleHandler> ParticleHandler::_instance;

ParticleHandler::ParticleHandler() { _instance = this; }

ParticleHandler::~ParticleHandler() = default;

void ParticleHandler::awake() {
  _instance = this;
  // Made once and kept, so a repeated awake connects the same adapter again.
  if (!mShotEffects) mShotEffects = std::make_unique<ParticleHandlerEffects>(*this);
  ShotEffectsHook::sCurrent.Connect(mShotEffects.get(), this);
}

void ParticleHandler::AddFireParticle() {
  engine::GameObject* flame = _GoRingFlame.get();
  if (!flame) return;
  // Switched on before the sound is asked for, because this object carries the loop's audio
  // source.
  flame->setActive(true);
  if (SoundHandler* sound = SoundHandler::instance.get()) sound->FireParticleSoundLoop();
  else engine::log::info("ParticleHandler: no SoundHandler; the ring fire burns without its loop");
}

void ParticleHandler::RemoveFireParticle() {
  if (engine::GameObject* flame = _GoRingFlame.get()) flame->setActive(false);
}
