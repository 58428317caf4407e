// Flies the menu camera through its legs behind the main menu while no mode is chosen, and
// hands over to the gameplay camera when a game starts.
#pragma once

#include "gameplay/levels/camera_moving_info.h"

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

#include <vector>

class CameraMovement : public engine::Component {
 public:
  static engine::Ref<CameraMovement> _instance;
  CameraMovement();

  std::vector<CameraMovingInfo> _CamMove;
  engine::ObjectRef _GoCamera;
  engine::ObjectRef _GoMainCam;
  int _iCameraNumber = -1;
  engine::Vec3 _V3TargetPosi{0}, _V3TargetRotaion{0};
  engine::ObjectRef _mPlayer;  // the shooter carrying PlayerWalking
  bool _isChanged = true;
  bool mbReachRotation = false, mbReachPosition = false;
  float mfMovingSpeed = 0, mfRotatingSpeed = 0;

  void StopMovingCam();
  void CameraMoveing();   // position step of the current leg
  void CamMoveRotate();   // rotation step of the current leg

  void start() override;
  void lateUpdate() override;

 private:
  void StartLeg(int n);
  void StepLeg();
  void NextLeg();
  engine::Vec3 mV3CurrentRotation{0};  // the camera's Euler angles as the leg turns them
};
