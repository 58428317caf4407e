#include "gameplay/levels/player_walking.h"

#include "gameplay/levels/camera_movement.h"
#include "gameplay/levels/game_calls.h"
#include "gameplay/scene/side_control_stage.h"

#include "engine/core/world.h"
#include "engine/scene3d/animation.h"

namespace {
// Rotation speed of the camera, and its travel speed, relative to the walking speed.
constexpr float kCamTurnPerSpeed = 19.0f;
constexpr float kCamMovePerSpeed = 2.0f;
// The camera starts to settle once the shooter is this close (along z) to his spot.
constexpr float kSettleDistance = 1.5f;
}  // namespace

void PlayerWalking::start() {
  // The walk is watched through the gameplay camera: the menu's fly-around (which hides the
  // shooter and holds the gameplay camera off) hands over now rather than when play starts.
  if (CameraMovement* fly = CameraMovement::_instance.get()) fly->StopMovingCam();
  engine::GameObject* cam = _TrCamera.get();
  if (cam) {
    cam->transform().setPosition(_V3CamStartPosition);
    cam->transform().setLocalEulerAngles(_V3InitialCamRotation);
  }
  transform().setPosition(_V3PlayerStartPosi);
  // He walks facing where he is going.
  const engine::Vec3 way = _V3PlayerEndPosition - _V3PlayerStartPosi;
  if (glm::length(engine::Vec3(way.x, 0, way.z)) > 1e-4f) transform().setRotation(engine::lookRotation({way.x, 0, way.z}));
  if (SideControlStage* stage = SideControlStage::Get(); stage && stage->playerModel)
    if (auto* anim = stage->playerModel->getComponent<engine::Animation>()) anim->play("WalkTap");
  if (cam) {
    cam->transform().setPosition(_V3CamEndPosition);
    cam->transform().setLocalEulerAngles(_V3CamEndRotation);
  }
  mV3CamRotation = _V3CamEndRotation;
}

void PlayerWalking::update() {
  if (!mbPlayStarted && GameCalls::PlayStartedByTap()) {
    PlayStartedByTap();
    return;
  }
  const float dt = world().time().deltaTime();
  if (_bIsMoving && !_bReachposition) {
    engine::Transform& t = transform();
    t.setPosition(engine::moveTowards(t.position(), _V3PlayerEndPosition, _fSpeed * dt));
    const engine::Vec3 p = t.position();
    if (engine::approximately(p.x, _V3PlayerEndPosition.x) && engine::approximately(p.y, _V3PlayerEndPosition.y) &&
        engine::approximately(p.z, _V3PlayerEndPosition.z))
      _bIsMoving = false;
    if (p.z > _V3PlayerEndPosition.z - kSettleDistance) _bisLoadLevel = true;
  }
  if (_bisLoadLevel && !_bReachposition) {
    if (engine::GameObject* cam = _TrCamera.get()) {
      engine::Transform& ct = cam->transform();
      const engine::Vec3 c = ct.position();
      const bool there = engine::approximately(c.x, _V3CamLevelPosition.x) &&
                         engine::approximately(c.y, _V3CamLevelPosition.y) &&
                         engine::approximately(c.z, _V3CamLevelPosition.z);
      if (!there) ct.setPosition(engine::moveTowards(c, _V3CamLevelPosition, kCamMovePerSpeed * _fSpeed * dt));
      mV3CamRotation = engine::moveTowards(mV3CamRotation, _V3CamLevelRotation, kCamTurnPerSpeed * _fSpeed * dt);
      ct.setEulerAngles(mV3CamRotation);
    }
  }
  if (!_bIsMoving) {
    _bisLoadLevel = false;
    setEnabled(false);
    if (!mbPlayStarted) {
      mbPlayStarted = true;
      GameCalls::LoadGameplayFromTapToPlay();
    }
  }
}

void PlayerWalking::PlayStartedByTap() {
  mbPlayStarted = true;
  _bIsMoving = false;
  _bisLoadLevel = false;
  setEnabled(false);
}
