/*
 * Flies the menu camera through a list of legs, over and over, while the game state is 0. StartLeg
 * puts the camera at a leg's start and copies its targets and speeds, lateUpdate steps it towards
 * them, and NextLeg moves on. StopMovingCam ends the flight and hands the view back to the
 * gameplay camera.
 */
#include "gameplay/levels/camera_movement.h"

#include "gameplay/levels/game_calls.h"
#include "gameplay/scene/side_control_stage.h"

#include "engine/core/world.h"
#include "engine/scene3d/camera.h"

#include <cmath>

engine::Ref<CameraMovement> CameraMovement::_instance;

namespace {

// A leg's rotation counts as reached within this many degrees on every axis.
constexpr float kRotationReach = 0.1f;

void SetGameplayCameraEnabled(bool on) {
  SideControlStage* stage = SideControlStage::Get();
  if (!stage || !stage->userCamera) return;
  if (auto* cam = stage->userCamera->getComponent<engine::Camera>()) cam->setEnabled(on);
}

bool InMenu() { return GameCalls::SiGameState() == 0; }

}  // namespace

CameraMovement::CameraMovement() { _instance = this; }

void CameraMovement::start() {
  if (!InMenu()) {
    // A scene that starts straight into a mode never flies: its camera must not cover play.
    StopMovingCam();
    return;
  }
  // The shooter waits out of sight until a mode is chosen. (Hidden here rather than when the
  // component is enabled: the game manager's mode is known only once the scene is complete.)
  if (SideControlStage* stage = SideControlStage::Get(); stage && stage->playerModel)
    stage->playerModel->setActive(false);
  // The gameplay camera goes off inside this call, so that the flight is what the player sees.
  StartLeg(_iCameraNumber);
}

void CameraMovement::StartLeg(int n) {
  if (n < 0 || n >= static_cast<int>(_CamMove.size())) return;
  engine::GameObject* cam = _GoCamera.get();
  if (!cam) return;
  const CameraMovingInfo& leg = _CamMove[static_cast<size_t>(n)];
  cam->transform().setLocalPosition(leg._V3Startposi);
  cam->transform().setLocalEulerAngles(leg._V3StartRotation);
  // The angles are tracked here instead of being read back from the transform, which may return an
  // equal rotation in other numbers: 350 for -10 would look like a full turn still to go.
  mV3CurrentRotation = leg._V3StartRotation;
  _V3TargetPosi = leg._V3EndPosi;
  _V3TargetRotaion = leg._V3Endrotation;
  mfMovingSpeed = leg._flMovingSpeed;
  mfRotatingSpeed = leg._flRotationSpeed;
  SetGameplayCameraEnabled(false);
  _isChanged = false;
}

void CameraMovement::lateUpdate() {
  if (!InMenu()) return;
  if (SideControlStage* stage = SideControlStage::Get()) {
    if (!_GoCamera) _GoCamera = stage->movingCam;
    if (!_GoMainCam) _GoMainCam = stage->mainCam;
  }
  const int legs = static_cast<int>(_CamMove.size());
  if (legs == 0) return;
  if (_iCameraNumber >= 0 && _iCameraNumber < legs) {
    StepLeg();
  } else if (_iCameraNumber >= legs) {
    // Reached one frame after the last leg ends. With three legs the number becomes 3, StartLeg(3)
    // does nothing, and the next frame starts again from leg 0.
    _iCameraNumber = 0;
    StartLeg(0);
  }
}

void CameraMovement::CamMoveRotate() {
  const engine::Vec3 d = glm::abs(mV3CurrentRotation - _V3TargetRotaion);
  if (d.x <= kRotationReach && d.y <= kRotationReach && d.z <= kRotationReach) {
    // The flag stays set until NextLeg clears it, so rotation and movement may finish on different
    // frames.
    mbReachRotation = true;
    return;
  }
  // Scaling by the frame time makes the speed degrees per second, whatever the frame rate.
  mV3CurrentRotation =
      engine::moveTowards(mV3CurrentRotation, _V3TargetRotaion, mfRotatingSpeed * world().time().deltaTime());
  _GoCamera->transform().setLocalEulerAngles(mV3CurrentRotation);
}

void CameraMovement::CameraMoveing() {
  engine::Transform& t = _GoCamera->transform();
  const engine::Vec3 p = t.position();
  if (engine::approximately(p.x, _V3TargetPosi.x) && engine::approximately(p.y, _V3TargetPosi.y) &&
      engine::approximately(p.z, _V3TargetPosi.z)) {
    mbReachPosition = true;
    return;
  }
  t.setLocalPosition(engine::moveTowards(t.localPosition(), _V3TargetPosi, mfMovingSpeed * world().time().deltaTime()));
}

void CameraMovement::StepLeg() {
  if (_isChanged || !_GoCamera) return;
  CamMoveRotate();
  CameraMoveing();
  const bool either = mbReachRotation || mbReachPosition;
  const bool both = mbReachRotation && mbReachPosition;
  const CameraMovingInfo& leg = _CamMove[static_cast<size_t>(_iCameraNumber)];
  // A leg normally waits for both position and rotation. With _boRotationMovement set, whichever
  // arrives first ends it, and the next leg's start pose cuts the rest short.
  if (both || (leg._boRotationMovement && either)) NextLeg();
}

void CameraMovement::NextLeg() {
  mbReachRotation = false;
  mbReachPosition = false;
  // Blocks StepLeg until StartLeg has set up a leg and cleared the flag. Past the last leg it
  // stays set until the list wraps round.
  _isChanged = true;
  ++_iCameraNumber;
  StartLeg(_iCameraNumber);
}

void CameraMovement::StopMovingCam() {
  SideControlStage* stage = SideControlStage::Get();
  if (stage && stage->playerModel) stage->playerModel->setActive(true);
  SetGameplayCameraEnabled(true);
  if (engine::GameObject* cam = _GoCamera.get()) cam->setActive(false);
  // Switching off its own object stops lateUpdate as well, so no further leg can turn the gameplay
  // camera off again.
  gameObject().setActive(false);
}
