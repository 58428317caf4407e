/*
 * Builds the playable scene each time the world loads it. Config and level packs are read and
 * checked first, then the stage builders fill one SideControlParts in turn, AttachPlaySystems
 * hangs the play components on the objects they made, and the contributors run in ascending order
 * before LevelPlayLinks is connected. The contributor list, the last error and the last parts are
 * function-local statics shared by every world in the process; the list survives loads, while the
 * other two are reset as each build begins.
 */
#include "gameplay/scene/side_control_scene.h"

#include "gameplay/levels/bb_level_manager.h"
#include "gameplay/levels/basket_handler.h"
#include "gameplay/levels/camera_movement.h"
#include "gameplay/levels/level_handler.h"
#include "gameplay/levels/level_play_links.h"
#include "gameplay/levels/level_prefabs.h"
#include "gameplay/levels/player_handler.h"
#include "gameplay/levels/player_walking.h"
#include "gameplay/scene/scene_config.h"
#include "gameplay/scene/side_control_stage.h"
#include "gameplay/scene/stage_build.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene3d/animation.h"

#include <algorithm>

namespace {

struct Contributor {
  int order;
  SideControlContributor fn;
};

// The static is constructed on the first call, so contributors can be added from another file's
// static initialiser whatever the initialisation order.
std::vector<Contributor>& Contributors() {
  static std::vector<Contributor> list;
  return list;
}

std::string& LastError() {
  static std::string e;
  return e;
}

SideControlParts& LastParts() {
  static SideControlParts p;
  return p;
}

// The scene's own play components: the stage registry, level handling, the basket mover, the
// shooter's placement and walk-in, and the menu fly-around.
void AttachPlaySystems(engine::World& w, const SideControlConfig& cfg, const LevelPackSet& packs,
                       SideControlParts& parts) {
  const PlayConfig& p = cfg.play;

  engine::GameObject* root = w.createObject("SideControlStage");
  auto* stage = root->addComponent<SideControlStage>();
  stage->userCamera = parts.userCamera;
  stage->controller = parts.controller;
  stage->player = parts.player;
  stage->playerModel = parts.playerAnimation ? &parts.playerAnimation->gameObject() : nullptr;
  stage->successCamera = parts.successCamera;
  stage->movingCam = parts.movingCam;
  stage->mainCam = parts.mainCam;
  stage->basketPole = parts.basketPole;
  stage->goal = parts.goalObject;
  stage->basketBallMaterial = parts.basketBallMaterial;
  stage->rendBallMaterial = parts.rendBallMaterial;
  stage->ballTextures = parts.ballTextures;

  parts.basketPole->addComponent<BasketHandler>();

  auto* placement = parts.player->addComponent<PlayerHandler>();
  placement->_iMinArcRadius = p.minArcRadius;
  placement->_iMaxArcRadius = p.maxArcRadius;
  placement->_TrGoal = parts.goalObject;
  placement->_PlayerInfo._iArcRadius = p.arcRadius;
  placement->_PlayerInfo._iPosNumber = p.posNumber;
  placement->UpdatePlayerInfo();

  auto* walk = parts.player->addComponent<PlayerWalking>();
  walk->setEnabled(false);  // the tap-to-play screen starts the walk
  walk->_fSpeed = p.walkSpeed;
  walk->_V3PlayerStartPosi = p.walkPlayerStart;
  walk->_V3PlayerEndPosition = p.walkPlayerEnd;
  walk->_V3CamStartPosition = p.walkCamStartPosition;
  walk->_V3InitialCamRotation = p.walkCamStartEuler;
  walk->_V3CamEndPosition = p.walkCamEndPosition;
  walk->_V3CamEndRotation = p.walkCamEndEuler;
  walk->_V3CamLevelPosition = p.walkCamLevelPosition;
  walk->_V3CamLevelRotation = p.walkCamLevelEuler;
  walk->_TrCamera = parts.userCamera;

  auto* fly = parts.mainCam->addComponent<CameraMovement>();
  fly->_CamMove = p.menuLegs;
  fly->_iCameraNumber = p.menuStartLeg;
  fly->_GoCamera = parts.movingCam;
  fly->_GoMainCam = parts.mainCam;
  fly->_mPlayer = parts.player;

  parts.levelEditorObject = w.createObject("LevelEditor");
  auto* levels = parts.levelEditorObject->addComponent<LevelHandler>();
  // front() on an empty vector is undefined behaviour; BuildSideControl has already refused an
  // empty first list before calling here.
  levels->_GoFirstLevels = packs.first.front().name;
  for (const auto& pack : packs.easy) levels->_GoEasyLevels.push_back(pack.name);
  for (const auto& pack : packs.medium) levels->_GoMediumLevels.push_back(pack.name);
  for (const auto& pack : packs.hard) levels->_GoHardLevels.push_back(pack.name);
  parts.levelEditorObject->addComponent<BBLevelManager>();
  parts.levelEditorObject->addComponent<LevelPlayLinks>();

  ObstacleLook look{p.obstacleSkin, p.obstacleSleeve, p.obstacleFirstShotDelay, p.firedBallLifetime};
  registerObstaclePrefab(w, look);
  registerLevelPackPrefabs(w, packs);
}

bool Fail(const std::string& why) {
  LastError() = why;
  engine::log::errorf("SideControl cannot start: {}", why);
  return false;
}

bool BuildSideControl(engine::World& w) {
  LastError().clear();
  // Cleared before anything can fail, so a load that fails leaves null pointers here rather than
  // ones into the previous scene.
  LastParts() = SideControlParts{};
  const SideControlConfig cfg = loadSideControlConfig();
  if (!cfg.ok()) return Fail(cfg.error);
  const LevelPackSet packs = loadLevelPacks();
  if (!packs.ok()) return Fail(packs.error);
  if (packs.first.empty() || packs.easy.empty() || packs.medium.empty() || packs.hard.empty())
    return Fail("content/levels: every hardness needs at least one pack");

  SideControlParts parts;
  parts.flickMinVelocityMag = cfg.play.minVelocityMag;
  parts.flickMaxVelocityMag = cfg.play.maxVelocityMag;
  parts.flickDragSpan = cfg.play.dragSpan;
  parts.ballLocalPos = cfg.play.ballLocalPos;
  std::string error;
  // AttachPlaySystems dereferences basketPole, player and mainCam, which the basket, shooter and
  // camera builders create, and copies the ball materials and textures into the stage, so the
  // builders have to run before it.
  stage::BuildCourt(w, cfg.stage, cfg.play, parts);
  stage::BuildStadium(w, cfg.stage, parts);
  stage::BuildBasket(w, cfg.stage, parts);
  if (!stage::BuildShooter(w, cfg.stage, cfg.play, parts, error)) return Fail(error);
  stage::BuildCamerasAndLights(w, cfg.stage, cfg.play, parts);
  stage::BuildDots(w, cfg.play, parts);
  stage::BuildEffects(w, cfg.stage, parts);
  stage::BuildMaterials(cfg.play, parts);
  AttachPlaySystems(w, cfg, packs, parts);

  // Published before the contributors run so that lastSideControlParts() already works inside
  // them. They take parts by reference and may change it, hence the second copy below.
  LastParts() = parts;
  // A contributor must not add or clear contributors while this loop runs, as that would
  // invalidate the vector's iterators.
  for (const Contributor& c : Contributors()) c.fn(w, parts);
  // The play classes the other areas added reach the levels through these.
  if (auto* links = parts.levelEditorObject->getComponent<LevelPlayLinks>()) links->Connect();
  LastParts() = parts;
  return true;
}

}  // namespace

void addSideControlContributor(int order, SideControlContributor fn) {
  auto& list = Contributors();
  // upper_bound finds the first entry with a greater order, which keeps the list sorted and equal
  // orders in the order added. With 10, 20, 20 in the list, a new 20 goes to the end and a 15 to
  // index 1.
  auto at = std::upper_bound(list.begin(), list.end(), order, [](int o, const Contributor& c) { return o < c.order; });
  list.insert(at, Contributor{order, std::move(fn)});
}

void clearSideControlContributors() { Contributors().clear(); }

void registerSideControlScene(engine::World& world) {
  // The bool result is dropped here, so a caller learns of a failed build from the log or from
  // lastSideControlError().
  world.registerScene(kSideControlScene, [](engine::World& w) { BuildSideControl(w); });
}

const std::string& lastSideControlError() { return LastError(); }
const SideControlParts& lastSideControlParts() { return LastParts(); }
