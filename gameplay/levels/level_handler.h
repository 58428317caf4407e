// Decides which level pack is in play: the first pack (with the tutorial overlay), then easy,
// medium and hard packs, then medium and hard alternating; one index runs through the lists.
#pragma once

#include "gameplay/levels/level_records.h"

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

#include <string>
#include <vector>

class LevelHandler : public engine::Component {
 public:
  static engine::Ref<LevelHandler> _instance;
  LevelHandler();

  // Pack templates are prefab names.
  std::string _GoFirstLevels;
  std::vector<std::string> _GoEasyLevels, _GoMediumLevels, _GoHardLevels;
  _eLevelHardness _enumLevelHardness = _eLevelHardness::Easy;
  bool _bInitialLoaded = true;
  engine::ObjectRef _GoLevelLoaded;
  int currentLodedLevel = 0;
  int miHardnessLoading = 1;

  void LoadLevels();
  void LoadBasedOnHardness(int step);
  void InstantiateLevel(const std::vector<std::string>& list);
  void LoadFirst();
  void ResetLevels();
  void LoadEasy();
  void LoadMedium();
  void LoadHard();

  // The pack template names instantiated so far, in order (for reports and tests).
  const std::vector<std::string>& PacksLoaded() const { return mPacksLoaded; }

 private:
  void DestroyLoaded();
  void Instantiate(const std::string& prefab);
  std::vector<std::string> mPacksLoaded;
};
