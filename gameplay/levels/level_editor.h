// One level pack: its levels, drawn at random (each at most once) and applied one after the
// other as goals are scored: shooter, basket, obstacles and camera. The same component is the
// authoring tool: its flags load, step and capture levels by index.
#pragma once

#include "gameplay/levels/level_records.h"

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <string>
#include <vector>

class LevelEditor : public engine::Component {
 public:
  static engine::Ref<LevelEditor> sinstance;
  LevelEditor();

  std::vector<Level> _Levels;
  int _iCurrentLevel = 1;
  std::string _GoObstacleTemplate = "Obstacle";  // prefab name
  bool _bisLevelEditMode = false;
  int miRandomValue = 0;
  int mfPrevLevel = 0;
  int mLevelNumber = 0;
  std::string mPackKind;  // "first", "easy", "medium" or "hard", set by LevelHandler

  // Authoring flags; each clears itself after use.
  bool _bLoadCurrentLevel = false, _bNextLevel = false, _bPrevLevel = false;
  bool _bSavePlayerInfo = false, _bSaveBasketInfo = false, _bClearBasketInfo = false;
  bool _bSaveObstacleInfo = false, _bClearObstacleInfo = false, _bSaveLevel = false, _bClearLevel = false;

  // True when there is no level at that index (authoring), false when a level was applied.
  bool LoadNextLevel(int index);
  void RestartLevel();
  void RandomLevelNumber(int unused);

  // The level applied last, or null before any.
  const Level* CurrentLevel() const { return mbHasApplied ? &mLastApplied : nullptr; }

  void update() override;

 private:
  void ApplyLevel(const Level& level, int index);
  void SaveCurrent(bool player, bool basket, bool obstacles, bool camera);
  Level mLastApplied;
  bool mbHasApplied = false;
};
