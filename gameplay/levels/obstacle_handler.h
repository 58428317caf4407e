// A blocking hand of one level: moves along its own axes by a curve of game time, circles a
// point, or fires balls back at the shooter; a thrown ball that hits it bursts the block
// particle and plays the block sound. Created from the pack's obstacle template per level.
#pragma once

#include "gameplay/levels/level_records.h"

#include "engine/core/component.h"
#include "engine/core/object.h"

class ObstacleHandler : public engine::Component {
 public:
  ObstacleInfo _ObstacleInfo;              // the obstacle's level record (a copy)
  engine::ObjectRef _GoBlockParticle;      // the block effect, restarted on a hit
  bool _bUpdateDefaultValues = false;      // capture flag: store the current pose in the record
  bool _bUpdateObstacleWithValue = false;  // move the obstacle to the record's position
  float mftime = 0;                        // time left until the next shot of a firing obstacle
  // Fired balls are left to the scene; they go away after this long so a level's volleys do
  // not pile up on the court.
  float mfFiredBallLifetime = 8.0f;

  void SetObstacleInfo(const ObstacleInfo& info) { _ObstacleInfo = ObstacleInfo(&info); }
  // Balls fired so far (for the scene's bookkeeping and tests).
  int FiredBalls() const { return miFired; }

  void awake() override;
  void start() override;
  void update() override;
  void onCollisionEnter(const engine::Contact& c) override;

 private:
  void Fire();

  engine::Transform* mTrMyTransform = nullptr;
  engine::Vec3 mV3Forward{0, 0, 1};
  int miFired = 0;
};
