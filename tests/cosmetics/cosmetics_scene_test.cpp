// The cosmetics' scene part on a hand-made stage: effect objects without a look get one (each
// in a fixed pool, replayed whenever the object is switched on), the ring flame always gets its
// tongues of fire, and the effects holder, the skinned models and the swipe camera are wired.
#include "cosmetics_fixture.h"

#include "gameplay/cosmetics/cosmetics_scene.h"
#include "gameplay/cosmetics/mouse_dragg.h"
#include "gameplay/cosmetics/particle_handler.h"
#include "gameplay/cosmetics/player_ball_texture_changing.h"
#include "gameplay/scene/side_control_scene.h"

#include "engine/audio/audio_source.h"
#include "engine/scene3d/camera.h"
#include "engine/scene3d/particle_system.h"

namespace {

using cosmeticstest::CosmeticsWorld;

class CosmeticsScene : public CosmeticsWorld {
 protected:
  // Effects start switched off, so the test itself decides when one is first switched on.
  engine::GameObject* Effect(const char* name) {
    engine::GameObject* o = world.createObject(name);
    o->setActive(false);
    return o;
  }
  // Must run before BuildCosmetics, which takes the objects from parts. The seven effects carry no
  // look except the ring flame, which gets a particle system of its own here; that sets up the one
  // case where something is added beside a look already there.
  void Stage() {
    parts.bonusParticle = Effect("BonusParticle");
    parts.goalBlastOnCombo = Effect("GoalBlastOnCombo");
    parts.ringFire = Effect("RingFire");
    parts.blockParticle = Effect("BlockParticle");
    parts.ringFlameParticle = Effect("RingFlameParticle");
    parts.fogParticle = Effect("FogParticle");
    parts.ringFlame = Effect("RingFlame");
    parts.ringFlame->addComponent<engine::ParticleSystem>(16);  // the stage's own glow
    parts.player = world.createObject("Player");
    engine::GameObject* model = world.createObject("PlayerModel", parts.player);
    // These names matter: the wiring test expects the skin component on PlayerModel to have found
    // its body part as "Body".
    for (const char* part : {"Body", "Hair", "LeftBoot", "RightBoot"}) Renderable(part, model);
    parts.handBall = Renderable("Ball", model);
    parts.userCamera = world.createObject("UserCamera");
    // A field of view chosen to be recognisable: the wiring test looks for the same 42 on the
    // swipe camera, which shows that it was taken from this one.
    parts.userCamera->addComponent<engine::Camera>()->fieldOfView = 42;
  }
  SideControlParts parts;
};

TEST_F(CosmeticsScene, BareEffectsGetALookInAFixedPoolAndReplayWhenSwitchedOn) {
  Stage();
  BuildCosmetics(world, parts);
  Frame();
  engine::GameObject* effects[] = {parts.bonusParticle, parts.goalBlastOnCombo, parts.ringFire, parts.blockParticle,
                                   parts.ringFlameParticle, parts.fogParticle, parts.ringFlame};
  for (engine::GameObject* e : effects) {
    SCOPED_TRACE(e->name());
    std::vector<engine::ParticleSystem*> systems;
    // The effect is still switched off at this point, so the search has to include inactive
    // objects.
    e->getComponentsInChildren(systems, true);
    ASSERT_FALSE(systems.empty());
    std::vector<int> capacities;
    // Noted before the first play and kept in the order of systems, so that index i below compares
    // each pool with its own earlier size.
    for (auto* ps : systems) capacities.push_back(ps->capacity());

    e->setActive(true);
    // 15 frames of 0.02 are 0.3 s. The live particles are then summed over all systems of the
    // effect, so one of them may be empty at that moment as long as another has some.
    Frames(15);
    int alive = 0;
    for (auto* ps : systems) alive += ps->aliveCount();
    EXPECT_GT(alive, 0) << "plays when switched on";
    e->setActive(false);
    // 2.4 s switched off before the second start, so the check that follows is about a replay
    // after a long pause and not a quick toggle.
    Frames(120);
    e->setActive(true);
    Frames(15);
    alive = 0;
    for (size_t i = 0; i < systems.size(); ++i) {
      alive += systems[i]->aliveCount();
      EXPECT_EQ(systems[i]->capacity(), capacities[i]) << "the pool never grows";
      // A particle turned away because the pool was full would be counted here, so zero after two
      // plays means that the capacity covers the look's own demand.
      EXPECT_EQ(systems[i]->droppedCount(), 0u) << "sized for its look";
    }
    EXPECT_GT(alive, 0) << "and again each time";
    e->setActive(false);
  }
  // The ring flame keeps the stage's glow and burns with tongues of fire above it.
  EXPECT_TRUE(parts.ringFlame->getComponent<engine::ParticleSystem>());
  // The tongues of fire sit in a child named "Flames", which leaves the particle system on the
  // ring flame itself as the stage made it.
  ASSERT_TRUE(parts.ringFlame->findChild("Flames"));
  EXPECT_TRUE(parts.ringFlame->getComponent<engine::audio::AudioSource>()) << "the fire loop's source";
}

TEST_F(CosmeticsScene, AStagedLookIsKept) {
  Stage();
  // Added before BuildCosmetics so that it finds a look in place. One system in the whole subtree,
  // and the same pointer, shows that nothing was added and nothing replaced.
  auto* own = parts.goalBlastOnCombo->addComponent<engine::ParticleSystem>(7);
  BuildCosmetics(world, parts);
  std::vector<engine::ParticleSystem*> systems;
  parts.goalBlastOnCombo->getComponentsInChildren(systems, true);
  ASSERT_EQ(systems.size(), 1u);
  EXPECT_EQ(systems[0], own);
}

TEST_F(CosmeticsScene, TheHolderTheModelAndTheSwipeAreWired) {
  Stage();
  BuildCosmetics(world, parts);
  Frame();
  // The holder is reached through its static _instance, so this also checks that building the
  // scene filled that in.
  ParticleHandler* h = ParticleHandler::_instance.get();
  ASSERT_TRUE(h);
  EXPECT_EQ(h->_GoRingFlame.get(), parts.ringFlame);
  EXPECT_EQ(h->_GoRingflamePArticle.get(), parts.ringFlameParticle);
  EXPECT_EQ(h->_GoBonusParticle.get(), parts.bonusParticle);

  auto* skin = parts.player->findChild("PlayerModel")->getComponent<PlayerBallTextureChanging>();
  ASSERT_TRUE(skin);
  EXPECT_EQ(skin->_GoPlayerBody->name(), "Body");
  EXPECT_EQ(skin->_GoPlayerBall.get(), parts.handBall);

  MouseDragg* drag = world.findObjectOfType<MouseDragg>();
  ASSERT_TRUE(drag);
  engine::Camera* swipe = drag->_CameraToRenderParticle.get();
  ASSERT_TRUE(swipe);
  EXPECT_FLOAT_EQ(swipe->fieldOfView, 42);
  // The two masks must complement each other on this layer: the swipe camera has that single bit
  // and no other, while the user camera has it cleared. If the layer were 3, the swipe mask would
  // be 8 and the user mask would lack 8. Otherwise the trail would be drawn by both cameras.
  EXPECT_EQ(swipe->cullingMask, 1u << kSwipeLayer);
  EXPECT_EQ(parts.userCamera->getComponent<engine::Camera>()->cullingMask & (1u << kSwipeLayer), 0u);
  // MouseDragg names its trail by prefab name, so the prefab has to be registered in this world
  // for a press to make one.
  EXPECT_TRUE(world.hasPrefab(SwipeParticlePrefab));
}

}  // namespace
