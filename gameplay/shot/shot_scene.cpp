/*
 * Builds the shot's objects in the scene from the parts the stage hands over. registerShotArea
 * queues attachShotComponents, which registers the ball prefabs, fills the object registry and the
 * game manager, and hangs the flick control on the shooter. The balls built here take their mesh,
 * materials and radius from one shared BallLook. Objects that need their settings when they wake
 * are switched off first, filled in, then switched on, and that order must be kept when fields are
 * added.
 */
#include "gameplay/shot/shot_scene.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene3d/animation.h"
#include "engine/scene3d/camera.h"
#include "engine/scene3d/mesh.h"
#include "engine/scene3d/mesh_renderer.h"
#include "gameplay/modes/modes_scene.h"
#include "gameplay/scene/side_control_scene.h"
#include "gameplay/shot/bb_flick_item_handler.h"
#include "gameplay/shot/bb_game_manager.h"
#include "gameplay/shot/bb_side_control_handler.h"
#include "gameplay/shot/camera_shake.h"
#include "gameplay/shot/destroy_after_fade_out.h"
#include "gameplay/shot/object_collection.h"

namespace {

constexpr const char* kBallPrefab = "_Goball";
constexpr const char* kFiringBallPrefab = "_GoBallFiring";
constexpr const char* kTutorialPrefab = "_TutorialPage";

struct BallLook {
  engine::MaterialPtr material;
  engine::MaterialPtr fadeOut;
  float radius = 0.12f;
  engine::MeshPtr mesh;  // one sphere for every ball of the scene (a shot builds no mesh)
};

engine::Camera* CameraOf(engine::GameObject* go) { return go ? go->getComponent<engine::Camera>() : nullptr; }

// The ball of one shot: kinematic and without collision until the flick control launches it.
engine::GameObject* BuildBall(engine::World& world, engine::GameObject* parent, const BallLook& look) {
  engine::GameObject* ball = world.createObject(kBallPrefab, parent);
  // Read before the ball is switched off: a ball with no parent or an active one ends up active,
  // while one under the inactive Templates object stays off.
  const bool live = !parent || parent->activeInHierarchy();
  ball->setActive(false);  // the components read their settings when the ball wakes
  auto* renderer = ball->addComponent<engine::MeshRenderer>(look.mesh, look.material);
  auto* collider = ball->addComponent<engine::SphereCollider>();
  collider->setRadius(look.radius);
  collider->setMaterial(engine::PhysicsMaterial::basketball());
  collider->setEnabled(false);
  auto* body = ball->addComponent<engine::RigidBody>();
  // Mass is read from shotSettings for each ball built, so a change reaches later balls; radius
  // and materials stay as captured when the scene was attached.
  body->setMass(shotSettings().ballMass);
  body->setKinematic(true);
  body->setUseGravity(false);
  auto* fade = ball->addComponent<DestroyAfterFadeOut>();
  // The fade-out gets its material and renderer before PrepareInstance runs, and is then disabled
  // so that it does not update until something enables it.
  fade->_BallTransparentMaterial = look.fadeOut;
  fade->_BallRender = renderer;
  fade->PrepareInstance();
  fade->setEnabled(false);
  auto* handler = ball->addComponent<BBFlickItemHandler>();
  handler->_destroyAfterFadeOut = fade;
  handler->_BallCollider = collider;
  handler->_RbBasketBall = body;
  ball->setActive(live);
  return ball;
}

// The ball a firing obstacle shoots: a plain dynamic ball.
engine::GameObject* BuildFiringBall(engine::World& world, engine::GameObject* parent, const BallLook& look) {
  // Unlike in BuildBall, nothing is disabled or made kinematic, and there is no flick handler or
  // fade-out.
  engine::GameObject* ball = world.createObject("FiringBall", parent);
  ball->addComponent<engine::MeshRenderer>(look.mesh, look.material);
  auto* collider = ball->addComponent<engine::SphereCollider>();
  collider->setRadius(look.radius);
  collider->setMaterial(engine::PhysicsMaterial::basketball());
  auto* body = ball->addComponent<engine::RigidBody>();
  body->setMass(shotSettings().ballMass);
  return ball;
}

// Keeps one entry per pointer in the same order, null ones included, so a dot's index is
// unchanged.
std::vector<engine::ObjectRef> Refs(const std::vector<engine::GameObject*>& objects) {
  std::vector<engine::ObjectRef> out;
  out.reserve(objects.size());
  for (engine::GameObject* o : objects) out.emplace_back(o);
  return out;
}

}  // namespace

ShotSettings& shotSettings() {
  static ShotSettings settings;
  return settings;
}

void attachShotComponents(engine::World& world, SideControlParts& parts) {
  BallLook look{parts.basketBallMaterial, parts.ballFadeOutMaterial, parts.ballRadius,
                engine::meshes::sphere(parts.ballRadius)};
  // The lambda copies the look, so balls made later still share its mesh and materials after this
  // function has returned.
  world.registerPrefab(kBallPrefab,
                       [look](engine::World& w, engine::GameObject* parent) { return BuildBall(w, parent, look); });
  // A firing ball prefab already registered under this name is kept.
  if (!world.hasPrefab(kFiringBallPrefab))
    world.registerPrefab(kFiringBallPrefab, [look](engine::World& w, engine::GameObject* parent) {
      return BuildFiringBall(w, parent, look);
    });

  // Everything is set up inactive and woken at the end, so each component wakes with its
  // scene settings in place.
  engine::GameObject* manager = world.createObject("GameManager");
  manager->setActive(false);
  auto* collection = manager->addComponent<ObjectCollection>();
  collection->_TrController = parts.controller;
  collection->_TrUserCamera = parts.userCamera;
  collection->_TrMainBasketPole = parts.basketPole;
  collection->_GoClothCollider = parts.clothCollider;
  collection->_GoMovingCam = parts.movingCam;
  collection->_GoMainCam = parts.mainCam;
  collection->_GoGoalObject = parts.goalObject;
  collection->_UICamera = CameraOf(parts.uiCamera);
  // Pushed in the stage's order, because the position in this list is the shooter number: the
  // third pair belongs to shooter 2.
  for (const auto& pair : parts.playerMaterials) collection->_ListPlayerMaterial.push_back({pair.body, pair.hairBoots});
  collection->_GoPlayer = parts.player;
  collection->_MaBasketBall = parts.basketBallMaterial;
  collection->_MaRendBall = parts.rendBallMaterial;
  collection->_MaBallFadeOut = parts.ballFadeOutMaterial;
  collection->_PlayerSuccessCamera = CameraOf(parts.successCamera);
  collection->_PLayerSuccessAnimation = parts.successAnimation;
  collection->_BallTextures = parts.ballTextures;
  collection->_GoLevelEditor = parts.levelEditorObject;
  collection->_GoEnviCamera = parts.enviCamera;

  auto* gm = manager->addComponent<BBGameManager>();
  // The manager is given prefab names, not objects, so the two ball names must match those
  // registered above.
  gm->_Goball = kBallPrefab;
  gm->_GoBallFiring = kFiringBallPrefab;
  gm->_TutorialPage = kTutorialPrefab;
  gm->_GoPlayer = parts.player;
  gm->_MaBallTrialMaterial = parts.ballTrailMaterial;
  gm->mboardBlinkmesh = parts.boardBlink;

  // The flick control rides on the shooter (a child at his origin, so his frame is its frame).
  engine::GameObject* flick = nullptr;
  // Without a shooter the flick control is skipped and an error logged; the rest of the scene is
  // still built, with _ScrSideControllHandler left empty.
  if (parts.player) {
    flick = world.createObject("FlickControl", parts.player);
    flick->setActive(false);
    auto* control = flick->addComponent<BBSideControlHandler>();
    control->mListtransdots = Refs(parts.dots);
    control->mTrPrevsArrTrDotList = Refs(parts.ghostDots);
    if (control->mTrPrevsArrTrDotList.size() != control->mListtransdots.size())
      engine::log::warningf("FlickControl: {} ghost dots for {} dots; the ghost path shows the shorter row",
                            control->mTrPrevsArrTrDotList.size(), control->mListtransdots.size());
    control->mV3DefaultBallLocalPos = parts.ballLocalPos;
    control->mfMinVelocityMag = parts.flickMinVelocityMag;
    control->mfMaxVelocityMag = parts.flickMaxVelocityMag;
    control->mfDragSpan = parts.flickDragSpan;
    control->_AnimPlayer = parts.playerAnimation;
    control->_GOBaSketBall = parts.handBall;
    collection->_ScrSideControllHandler = control;
  } else {
    engine::log::error("SideControl: no shooter to put the flick control on");
  }

  if (parts.userCamera) parts.userCamera->addComponent<CameraShake>();

  // The manager is switched on first, so the registry and the game manager are awake before the
  // flick control wakes.
  manager->setActive(true);
  if (flick) flick->setActive(true);

  // A template copy, never woken, whose handler is the current one until the first ball.
  engine::GameObject* templates = world.createObject("Templates");
  // Switched off before the ball is built, because BuildBall reads the parent's state to decide
  // whether the ball may wake.
  templates->setActive(false);
  BuildBall(world, templates, look);
}

void registerShotArea() {
  // Order 100 puts the shot's components in place before the modes' contributor at 110 runs.
  addSideControlContributor(kShotContributorOrder, attachShotComponents);
  addSideControlContributor(kModesContributorOrder, attachGameModeComponents);
}
