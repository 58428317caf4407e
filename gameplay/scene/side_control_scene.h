// The game scene "SideControl": the stage (court, basket, net, shooter, cameras, lights,
// trajectory dot pools, effect objects) built from content/scene/*.json, and the hook through
// which each area of the game attaches its own components once the stage stands.
#pragma once

#include "engine/core/math.h"
#include "engine/scene3d/material.h"
#include "engine/scene3d/texture.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Animation;
class Camera;
class DirectionalLight;
class GameObject;
class World;
}  // namespace engine

// Every named object of the stage, filled by the builder before the contributors run. The
// pointers are valid during the build only (keep Refs in components, not these pointers).
struct SideControlParts {
  // Court and basket.
  engine::GameObject* court = nullptr;          // "Basketcourt": floor box collider
  engine::GameObject* stadium = nullptr;        // backdrop (stands, walls), no colliders
  engine::GameObject* basketPole = nullptr;     // the main basket pole (ObjectCollection._TrMainBasketPole)
  engine::GameObject* basket = nullptr;         // the moving part under the pole: board, rim, net, triggers
  engine::GameObject* board = nullptr;          // "Board": box collider
  engine::GameObject* boardBlink = nullptr;     // the board highlight (BBGameManager.mboardBlinkmesh), inactive
  engine::GameObject* ring = nullptr;           // "Ring_01": compound ring of capsules
  engine::GameObject* goalRing = nullptr;       // "GoalRing": the rim's bracket to the board (box collider)
  engine::GameObject* ringTrigger = nullptr;    // "RingCollider": trigger cylinder in the ring
  engine::GameObject* goalTrigger = nullptr;    // "Goal": trigger cylinder below the ring
  engine::GameObject* missTrigger = nullptr;    // "base-1": trigger below the front of the rim
  engine::GameObject* net = nullptr;            // NetCloth at the rim's centre
  engine::GameObject* clothCollider = nullptr;  // the sphere the net reacts to (follows the ball)
  engine::GameObject* goalObject = nullptr;     // the goal (centre of the shooter's arc, at the ring)
  engine::GameObject* catchBound = nullptr;     // "ShotBound": trigger box round the court that ends stray shots

  // Shooter.
  engine::GameObject* player = nullptr;          // the shooter root (PlayerHandler, PlayerWalking)
  engine::Animation* playerAnimation = nullptr;  // the shooter's clips
  engine::GameObject* handBall = nullptr;        // the ball in the shooter's hand until release
  engine::GameObject* ballPoint = nullptr;       // the hand joint the ball sits in
  engine::GameObject* successAnimationObject = nullptr;  // the stand-in shooter for "Success_1" / "Failure"
  engine::Animation* successAnimation = nullptr;         // on successAnimationObject
  engine::GameObject* controller = nullptr;      // shot direction (ObjectCollection._TrController)

  // Cameras and lights.
  engine::GameObject* userCamera = nullptr;      // gameplay camera, tagged "MainCamera"
  engine::GameObject* movingCam = nullptr;       // menu fly-around (_GoMovingCam)
  engine::GameObject* mainCam = nullptr;         // menu camera (_GoMainCam)
  engine::GameObject* successCamera = nullptr;   // shown while the success clip plays, inactive
  engine::GameObject* uiCamera = nullptr;        // the canvases' camera
  engine::GameObject* enviCamera = nullptr;      // ObjectCollection._GoEnviCamera (not used by code)
  engine::GameObject* levelEditorObject = nullptr;  // ObjectCollection._GoLevelEditor (holds LevelHandler)
  std::vector<engine::GameObject*> directionalLights;  // DataHandler._GoDirectionalLight

  // Trajectory dots: a fixed pool each, parked out of sight while unused.
  std::vector<engine::GameObject*> dots;        // parked at dotParkPosition
  std::vector<engine::GameObject*> ghostDots;   // parked at ghostDotParkPosition
  engine::Vec3 dotParkPosition{-100, -100, -100};
  engine::Vec3 ghostDotParkPosition{-1000, -1000, -1000};

  // The effect objects of ParticleHandler, all inactive until played.
  engine::GameObject* bonusParticle = nullptr;       // _GoBonusParticle
  engine::GameObject* goalBlastOnCombo = nullptr;    // _GoGoalBlastOnCombo
  engine::GameObject* ringFire = nullptr;            // _GoRingFire
  engine::GameObject* blockParticle = nullptr;       // _GoblockParticle
  engine::GameObject* ringFlameParticle = nullptr;   // _GoRingflamePArticle
  engine::GameObject* fogParticle = nullptr;         // _GoFogParticle
  engine::GameObject* ringFlame = nullptr;           // _GoRingFlame

  // Materials and textures for ObjectCollection.
  engine::MaterialPtr basketBallMaterial;     // _MaBasketBall (thrown ball)
  engine::MaterialPtr rendBallMaterial;       // _MaRendBall (hand ball)
  engine::MaterialPtr ballFadeOutMaterial;    // _MaBallFadeOut (transparent, for DestroyAfterFadeOut)
  engine::MaterialPtr ballTrailMaterial;      // BBGameManager._MaBallTrialMaterial
  engine::MaterialPtr dotMaterial;            // trajectory dots
  engine::MaterialPtr ghostDotMaterial;       // ghost path dots
  struct PlayerMaterialPair {
    engine::MaterialPtr body;       // PlayerMaterials._Player
    engine::MaterialPtr hairBoots;  // PlayerMaterials._hairBoots
  };
  std::vector<PlayerMaterialPair> playerMaterials;  // by shooter number
  std::vector<engine::TexturePtr> ballTextures;      // by ball number
  engine::MaterialPtr playerBodyMaterial;            // the live shooter's body material (retinted per shooter)
  engine::MaterialPtr playerHairBootsMaterial;       // the live shooter's hair and boots material

  // Geometry facts other areas aim with (world space, at scene build).
  engine::Vec3 ringCentre{0};
  float ringInnerRadius = 0.225f;
  float ballRadius = 0.12f;

  // Flick tunables from content/scene/play.json, for the flick control.
  float flickMinVelocityMag = 1.0f;          // BBSideControlHandler.mfMinVelocityMag
  float flickMaxVelocityMag = 9.0f;          // BBSideControlHandler.mfMaxVelocityMag
  float flickDragSpan = 1.0f;                // BBSideControlHandler.mfDragSpan
  engine::Vec3 ballLocalPos{0, 2.15f, 0.3f};  // BBSideControlHandler.mV3DefaultBallLocalPos (shooter frame)
};

inline constexpr const char* kSideControlScene = "SideControl";

using SideControlContributor = std::function<void(engine::World&, SideControlParts&)>;

// Adds a step run after the stage is built, in increasing `order` (equal orders in the order
// added). Register before the scene is loaded; contributors persist for every later load.
void addSideControlContributor(int order, SideControlContributor fn);
// Removes every contributor (tests that build the scene with only some areas).
void clearSideControlContributors();

// Registers the scene "SideControl" on the world. The builder reads content/scene/*.json;
// when the data is malformed it logs one line naming file and field, builds nothing and
// leaves the reason in lastSideControlError().
void registerSideControlScene(engine::World& world);
const std::string& lastSideControlError();

// The parts of the scene built last (valid until the next load); for tests and tools.
const SideControlParts& lastSideControlParts();
