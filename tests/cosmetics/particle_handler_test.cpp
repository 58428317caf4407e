// ParticleHandler: the ring flame lit with its fire loop and put out again, the loop silent at
// sound volume 0, play's effect calls answered while the handler lives, and effect objects that
// replay their look each time they are switched on.
#include "cosmetics_fixture.h"

#include "gameplay/cosmetics/particle_handler.h"
#include "gameplay/hud/hud_calls.h"
#include "gameplay/pref_keys.h"
#include "gameplay/shot/hooks/effects_hook.h"
#include "gameplay/sound/sound_handler.h"
#include "gameplay/sound/sound_scene.h"

#include "engine/audio/audio_source.h"
#include "engine/scene3d/particle_system.h"

namespace {

using cosmeticstest::Clip;
using cosmeticstest::CosmeticsWorld;

// Builds one flame, one flare and one handler around a real SoundHandler, and hands each test an
// unlit flame and an empty play log, so a test sees just the clips its own calls start.
class ParticleHandlerTest : public CosmeticsWorld {
 protected:
  void SetUp() override {
    CosmeticsWorld::SetUp();
    HudCalls::reset();
    world.prefs().setInt(PrefKeys::InitialVolume, 1);
    world.prefs().setFloat(PrefKeys::SoundsVolume, 1.0f);
    world.prefs().setFloat(PrefKeys::MusicVolume, 1.0f);

    engine::GameObject* root = world.createObject("SoundHandler");
    sound = root->addComponent<SoundHandler>();
    sound->_SoundSource = world.createObject("SoundSource", root)->addComponent<engine::audio::AudioSource>();
    sound->_AcFireLoop = Clip("FireLoop");

    // The ring flame as the stage leaves it: a looping particle system, inactive.
    flame = world.createObject("RingFlame");
    auto* burning = flame->addComponent<engine::ParticleSystem>(32);
    burning->looping = true;
    burning->emissionRate = 40;
    flame->setActive(false);
    AttachSoundTriggers(flame, nullptr);
    // The hook keeps its own ObjectRef copy and resolves it on each call instead of going through
    // the fixture's raw pointer.
    engine::ObjectRef ref(flame);
    HudCalls::hooks().ringFlame = [ref] { return ref.get(); };

    flare = world.createObject("RingFlameParticle");
    flare->setActive(false);
    handler = world.createObject("ParticleHandler")->addComponent<ParticleHandler>();
    handler->_GoRingFlame = flame;
    handler->_GoRingflamePArticle = flare;
    // One frame runs before the log is cleared, so clips started while the scene sets itself up
    // cannot show up in Played().
    Frame();
    engine::audio::clearPlayLog();
  }
  void TearDown() override {
    // The hooks are static and the one set above refers to an object of this world, so they are
    // reset before the world is torn down.
    HudCalls::reset();
    CosmeticsWorld::TearDown();
  }
  engine::audio::AudioSource* Loop() const { return flame->getComponent<engine::audio::AudioSource>(); }
  std::vector<std::string> Played() const {
    std::vector<std::string> out;
    for (const auto& e : engine::audio::playLog()) out.push_back(e.clip);
    return out;
  }

  SoundHandler* sound = nullptr;
  engine::GameObject* flame = nullptr;
  engine::GameObject* flare = nullptr;
  ParticleHandler* handler = nullptr;
};

TEST_F(ParticleHandlerTest, RingFireOnAndOffWithItsLoop) {
  EXPECT_EQ(ParticleHandler::_instance.get(), handler);
  struct Round {
    float soundVolume;
    bool loopPlays;
  } rounds[] = {{1.0f, true}, {0.0f, false}, {0.7f, true}};
  // The silent round sits between two audible ones, so the third also shows that a flame lit at
  // volume 0 does not keep the loop from playing later at 0.7.
  for (const Round& r : rounds) {
    SCOPED_TRACE(r.soundVolume);
    sound->_SoundVolume(r.soundVolume);
    // Cleared after the volume change, so the exact list compared below holds what lighting the
    // flame started: one FireLoop entry, or none at volume 0.
    engine::audio::clearPlayLog();
    handler->AddFireParticle();
    EXPECT_TRUE(flame->activeSelf()) << "the flame burns whatever the volume";
    Frames(10);
    auto* ps = flame->getComponent<engine::ParticleSystem>();
    EXPECT_TRUE(ps->isEmitting());
    EXPECT_GT(ps->aliveCount(), 0);
    EXPECT_EQ(Loop()->isPlaying(), r.loopPlays);
    EXPECT_EQ(Played(), r.loopPlays ? std::vector<std::string>{"FireLoop"} : std::vector<std::string>{});
    if (r.loopPlays) {
      EXPECT_TRUE(Loop()->loop());
      EXPECT_EQ(Loop()->clip()->name(), "FireLoop");
    }

    // The streak breaks: play asks through its effect hook.
    ShotEffectsHook* effects = ShotEffectsHook::sCurrent.Get();
    ASSERT_TRUE(effects);
    effects->RemoveFireParticle();
    EXPECT_FALSE(flame->activeSelf());
    EXPECT_FALSE(Loop()->isPlaying()) << "the loop goes out with the flame";
    Frames(2);
  }
}

TEST_F(ParticleHandlerTest, TheFlareIsSwitchedOffThroughPlaysHook) {
  // Switched on by hand, since the fixture leaves it off and the check below would otherwise pass
  // without the call.
  flare->setActive(true);
  ShotEffectsHook* effects = ShotEffectsHook::sCurrent.Get();
  ASSERT_TRUE(effects);
  effects->DeactivateRingFlameParticle();
  EXPECT_FALSE(flare->activeSelf());
  EXPECT_TRUE(flame) << "nothing else changes";
  EXPECT_FALSE(flame->activeSelf());
}

TEST_F(ParticleHandlerTest, OnceTheHandlerIsGonePlaysHookIsEmpty) {
  world.destroy(&handler->gameObject());
  // The frame lets the destruction run its course before both static slots are expected to be
  // empty.
  Frame();
  EXPECT_FALSE(ShotEffectsHook::sCurrent.Peek());
  EXPECT_FALSE(ParticleHandler::_instance);
}

TEST_F(ParticleHandlerTest, WithoutARingFlameNothingHappens) {
  // The ringFlame hook still returns the stage's flame, so the final check also shows that the
  // handler does not light that one in place of its own missing reference.
  handler->_GoRingFlame = nullptr;
  handler->AddFireParticle();
  handler->RemoveFireParticle();
  handler->EnablePlayerAnimBallParticle();
  EXPECT_TRUE(Played().empty());
  EXPECT_FALSE(flame->activeSelf());
}

TEST_F(ParticleHandlerTest, RelightingReplaysTheFlameFromItsStart) {
  handler->AddFireParticle();
  Frames(30);
  auto* ps = flame->getComponent<engine::ParticleSystem>();
  const int capacity = ps->capacity();
  handler->RemoveFireParticle();
  Frames(5);
  handler->AddFireParticle();
  // Read before another frame runs, since that frame could already emit new particles and hide a
  // proper restart.
  EXPECT_EQ(ps->aliveCount(), 0) << "restarted, not resumed";
  Frames(30);
  EXPECT_GT(ps->aliveCount(), 0);
  EXPECT_EQ(ps->capacity(), capacity) << "the pool never grows";
}

}  // namespace
