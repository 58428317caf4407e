#include "gameplay/cosmetics/cosmetics_scene.h"
#include "gameplay/cosmetics/scene_effects.h"

#include "gameplay/cosmetics/mouse_dragg.h"
#include "gameplay/cosmetics/particle_handler.h"
#include "gameplay/cosmetics/particle_looks.h"
#include "gameplay/cosmetics/player_ball_texture_changing.h"
#include "gameplay/scene/side_control_scene.h"
#include "gameplay/sound/sound_scene.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/scene3d/camera.h"
#include "engine/scene3d/mesh_renderer.h"
#include "engine/scene3d/particle_system.h"
#include "engine/scene3d/scene_registry.h"
#include "engine/scene3d/trail_renderer.h"

#include <vector>

namespace {

void DressEffects(SideControlParts& parts) {
  using namespace ParticleLooks;
  const float rim = parts.ringInnerRadius;
  // The flame play lights while the ball is on fire gets tongues of fire over whatever glow the
  // stage gave it; every other effect object the stage already dressed keeps its own look.
  if (parts.ringFlame && !parts.ringFlame->findChild("Flames"))
    RingFire(AddEmitter(*parts.ringFlame, "Flames", 96, true), rim);
  auto bare = [](engine::GameObject* o) { return o && !HasParticles(*o); };
  if (bare(parts.ringFire)) RingFire(AddEmitter(*parts.ringFire, "Flames", 96, true), rim);
  if (bare(parts.ringFlameParticle)) RingFlameFlare(AddEmitter(*parts.ringFlameParticle, "Flare", 48, true), rim);
  if (bare(parts.goalBlastOnCombo)) GoalBlast(AddEmitter(*parts.goalBlastOnCombo, "Sparks", 64, false));
  if (bare(parts.blockParticle)) BlockBurst(AddEmitter(*parts.blockParticle, "Chips", 32, false));
  if (bare(parts.fogParticle)) Fog(AddEmitter(*parts.fogParticle, "Haze", 32, false));
  if (bare(parts.bonusParticle))
    for (int c = 0; c < kConfettiColours; ++c) ConfettiColour(AddEmitter(*parts.bonusParticle, "Confetti", 16, true), c);
}

ParticleHandler* BuildParticleHandler(engine::World& w, const SideControlParts& parts) {
  auto* handler = w.createObject("ParticleHandler")->addComponent<ParticleHandler>();
  handler->_GoBonusParticle = parts.bonusParticle;
  handler->_GoGoalBlastOnCombo = parts.goalBlastOnCombo;
  handler->_GoRingFire = parts.ringFire;
  handler->_GoblockParticle = parts.blockParticle;
  handler->_GoRingflamePArticle = parts.ringFlameParticle;
  handler->_GoFogParticle = parts.fogParticle;
  handler->_GoRingFlame = parts.ringFlame;
  return handler;
}

// One shooter model: its body, hair, boots and the ball in its hand.
void RegisterModel(engine::GameObject* model, engine::GameObject* handBall) {
  if (!model) return;
  auto* skin = model->addComponent<PlayerBallTextureChanging>();
  skin->_GoPlayerBody = model->findDescendant("Body");
  skin->_GoPlayerHeir = model->findDescendant("Hair");
  skin->_GoPlayerLeftBoot = model->findDescendant("LeftBoot");
  skin->_GoPlayerRightBoot = model->findDescendant("RightBoot");
  skin->_GoPlayerBall = handBall ? handBall : model->findDescendant("Ball");
  // The ball's skin is its own material instance, made when the model first shows (in play).
  if (engine::GameObject* ball = skin->_GoPlayerBall.get())
    if (auto* renderer = ball->getComponent<engine::MeshRenderer>()) renderer->reserveInstance();
}

// A camera riding on the gameplay camera that draws only the swipe layer, after the others and
// over their depth, so the trail is never hidden by the court or the shooter.
engine::Camera* BuildSwipeCamera(engine::World& w, engine::GameObject* userCamera) {
  if (!userCamera) return nullptr;
  std::vector<engine::Camera*> cameras;
  engine::SceneRegistry::of(w).cameras(cameras);
  for (engine::Camera* c : cameras) c->cullingMask &= ~(1u << kSwipeLayer);
  auto* source = userCamera->getComponent<engine::Camera>();
  auto* cam = w.createObject("SwipeCamera", userCamera)->addComponent<engine::Camera>();
  if (source) {
    cam->fieldOfView = source->fieldOfView;
    cam->minHorizontalFieldOfView = source->minHorizontalFieldOfView;
    cam->nearClip = source->nearClip;
    cam->farClip = source->farClip;
  }
  cam->depth = 50;
  cam->clearFlags = engine::ClearFlags::DepthOnly;
  cam->cullingMask = 1u << kSwipeLayer;
  return cam;
}

}  // namespace

void RegisterSwipeParticlePrefab(engine::World& world) {
  world.registerPrefab(SwipeParticlePrefab, [](engine::World& w, engine::GameObject* parent) {
    engine::GameObject* root = w.createObject(SwipeParticlePrefab, parent);
    root->layer = kSwipeLayer;
    ParticleLooks::SwipeRibbon(*root->addComponent<engine::TrailRenderer>(64));
    ParticleLooks::SwipeSparks(*root->addComponent<engine::ParticleSystem>(32));
    return root;
  });
}

void BuildCosmetics(engine::World& w, SideControlParts& parts) {
  DressEffects(parts);
  // The fire loop sounds from the ring flame itself.
  AttachSoundTriggers(parts.ringFlame, nullptr);
  BuildParticleHandler(w, parts);
  w.createObject("SceneEffects")->addComponent<SceneEffects>();

  // The live model, not the cheering copy that rides on the success camera below the shooter.
  engine::GameObject* model = parts.player ? parts.player->findDescendant("PlayerModel") : nullptr;
  RegisterModel(model ? model : parts.player, parts.handBall);
  RegisterModel(parts.successAnimationObject, nullptr);

  RegisterSwipeParticlePrefab(w);
  auto* drag = w.createObject("MouseDragg")->addComponent<MouseDragg>();
  drag->_CameraToRenderParticle = BuildSwipeCamera(w, parts.userCamera);
  drag->_SwipeParticle = SwipeParticlePrefab;
}

void AddCosmeticsToSideControl() { addSideControlContributor(kCosmeticsContributorOrder, BuildCosmetics); }
