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
  // The level in force: its pack's kind ("first", "easy", "medium", "hard") and the index it
  // was drawn at; "" and -1 before any.
  void NoteLevelApplied(const std::string& kind, int index);
  const std::string& PackInPlay() const { return mPackInPlay; }
  int LevelInPlay() const { return miLevelInPlay; }

 private:
  void DestroyLoaded();
  void Instantiate(const std::string& prefab, const char* kind);
  std::vector<std::string> mPacksLoaded;
  std::string mPackInPlay;
  int miLevelInPlay = -1;
};
