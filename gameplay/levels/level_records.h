// The plain records a level is made of (where the shooter stands, how the basket and the
// obstacles move, where the gameplay camera looks from) and their enumerations. Copies made
// with the copy constructors share the curve object, as the level packs expect.
#pragma once

#include "engine/core/curve.h"
#include "engine/core/math.h"

#include <memory>
#include <vector>

enum class _eLevelHardness { Easy = 0, Medium = 1, Hard = 2 };
enum class geObjectType { Static = 0, Dynamic = 1 };
enum class geObjectMovementType {
  Horizontal = 0,
  Vertical = 1,
  Forward = 2,
  LeftRotation = 3,
  RightRotaiton = 4,
  Firing = 5,
};

using CurvePtr = std::shared_ptr<engine::Curve>;

class PlayerInfo {
 public:
  PlayerInfo() = default;
  // Field-by-field copy; a null source leaves the defaults.
  explicit PlayerInfo(const PlayerInfo* other);

  int _iArcRadius = 0;  // distance from the goal
  int _iPosNumber = 0;  // position on the arc (30 degrees apart)
};

class BasketInfo {
 public:
  BasketInfo() = default;
  explicit BasketInfo(const BasketInfo* other);

  geObjectType _eObjectType = geObjectType::Static;
  geObjectMovementType _eObjectMovementType = geObjectMovementType::Horizontal;
  engine::Vec3 _fDefaultPos{0};
  engine::Vec3 _fDefaultRot{0};  // Euler degrees
  float _fSpeed = 0;
  float _fDifference = 0;
  float _fDelay = 0;
  CurvePtr _Curve;
};

class ObstacleInfo {
 public:
  ObstacleInfo() = default;
  explicit ObstacleInfo(const ObstacleInfo* other);

  geObjectType _eObjectType = geObjectType::Static;
  geObjectMovementType _eObjectMovementType = geObjectMovementType::Horizontal;
  engine::Vec3 _fDefaultPos{0};
  engine::Vec3 _fDefaultRot{0};
  float _fSpeed = 0;
  float _fDifference = 0;
  CurvePtr _Curve;
  bool _BoIsFiringObstacle = false;
  int _IFiringBallsCount = 0;
  float _FlVelocityToFireObject = 0;
  float _FlTimeDelayToFire = 0;
  float _FlProjectionAngle = 0;  // carried with the record; nothing moves by it
};

struct CamInfo {
  engine::Vec3 _Postion{0};
  engine::Quat _Rotation{1, 0, 0, 0};
};

struct Level {
  PlayerInfo _PlayerInfo;
  BasketInfo _BasketInfo;
  std::vector<ObstacleInfo> _liObstacleInfo;
  CamInfo _liCamInfo;
};

// The curve value a moving basket or obstacle uses at game time t (0 without a curve).
float EvaluateMotionCurve(const CurvePtr& curve, double t, float speed);
