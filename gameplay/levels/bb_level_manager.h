// Arc positions for the shooter drawn from a list, never the one in use twice running. A
// utility of the scene; the level packs place the shooter themselves.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

#include <vector>

class BBLevelManager : public engine::Component {
 public:
  int _iNoOfPosInArc = 0;
  int _iStartRadius = 0;
  int _iEndRadius = 0;
  int _iRadiusIncrementFactor = 0;
  int _iCurrentRadius = 0;
  int _iCurrentLevel = 0;
  std::vector<engine::Vec3> mListV3ControllerPos;
  engine::Vec3 _V3CurrentPos{0};

  void Init();
  engine::Vec3 GetPlayerNewPos();
  std::vector<engine::Vec3> OthesPosList() const;
  void RemoveCurrentPosAfterLevel();
};
