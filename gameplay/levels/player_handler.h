// Stands the shooter on an arc around the goal as each level says and turns him to it; keeps
// the usage keys and perks of the selected shooter and ball; switches between the shooter and
// the success camera for the cheer and disappointment clips.
#pragma once

#include "gameplay/levels/level_records.h"

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

#include <string>

class PlayerHandler : public engine::Component {
 public:
  static engine::Ref<PlayerHandler> _sinstance;
  PlayerHandler();

  int _iMinArcRadius = 3;
  int _iMaxArcRadius = 8;
  engine::ObjectRef _TrGoal;  // centre of the arc
  PlayerInfo _PlayerInfo;
  bool mbUpdatePlayerPos = false;
  std::string _StrPlayerUse = "Use";
  std::string _StrBallUse = "BallUse";

  int _SelectedPlayerNumber() const;  // preference "PlayerNumber"
  void _SelectedPlayerNumber(int n);
  int _iPlayerUse() const;            // the value under _StrPlayerUse
  void _iPlayerUse(int v);
  int _iBallUse() const;              // the value under _StrBallUse
  void _iBallUse(int v);

  void UpdatePlayerInfo();
  void PlayerUsage();
  void BallUsage();
  void SetUsage(int player, int uses);
  void SetBallUsage(int ball, int uses);
  void SetBallMaterial();
  // eState is an ePlayerState value, eGame an eGameState value.
  void StartSuccessSadAnimation(bool show, int eState, int eGame);
  void SetPlayer(int n);

  // Where the level's record puts the shooter and which way he faces: the arc point (at the
  // goal's height) and the facing rotation. Pure; the aiming code and tests use it.
  static void ArcPlacement(const engine::Vec3& goalPosition, const engine::Vec3& goalRight, int radius,
                           int posNumber, engine::Vec3& outPoint, engine::Quat& outRotation);

  void update() override;

 private:
  void ApplyPlayerPerk(int player);
};
