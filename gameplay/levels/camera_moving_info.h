// One leg of the menu camera's fly-around: start and end pose and the speeds between them.
#pragma once

#include "engine/core/math.h"

struct CameraMovingInfo {
  engine::Vec3 _V3Startposi{0}, _V3EndPosi{0};           // local positions
  engine::Vec3 _V3StartRotation{0}, _V3Endrotation{0};   // local Euler angles, degrees
  float _flMovingSpeed = 1;     // units per second
  float _flRotationSpeed = 10;  // degrees per second
  bool _boRotationMovement = false;  // the leg ends as soon as either the rotation or the position is reached
  bool _boXRotation = false, _boYRotation = false, _boZRotation = false, _boRotation = false, _boMovement = false;
};
