// The walk-in when the tap-to-play screen opens: the shooter walks to his spot while the
// camera settles into its level pose; when he arrives play starts (once: a tap during the
// walk has already started it).
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

class PlayerWalking : public engine::Component {
 public:
  float _fSpeed = 2.5f;
  engine::Vec3 _V3PlayerStartPosi{0}, _V3PlayerEndPosition{0};
  engine::Vec3 _V3CamStartPosition{0}, _V3InitialCamRotation{0};
  engine::Vec3 _V3CamEndPosition{0}, _V3CamEndRotation{0};
  engine::Vec3 _V3CamLevelPosition{0}, _V3CamLevelRotation{0};
  engine::ObjectRef _TrCamera;
  bool _bIsMoving = true;
  bool _bisLoadLevel = false;
  bool _bReachposition = false;

  // The tap-to-play button started play during the walk: the walk ends here and does not
  // start play a second time.
  void PlayStartedByTap();
  bool PlayStarted() const { return mbPlayStarted; }

  void start() override;
  void update() override;

 private:
  engine::Vec3 mV3CamRotation{0};
  bool mbPlayStarted = false;
};
