/*
 * Chooses the next level pack, instantiates it and keeps it as the one loaded pack. LoadLevels
 * removes the old pack and turns miHardnessLoading into a loader, which ends in Instantiate. The
 * pack's LevelEditor calls back: NoteLevelApplied for each level it applies, and LoadLevels when
 * its levels run low.
 */
#include "gameplay/levels/level_handler.h"

#include "gameplay/levels/game_calls.h"
#include "gameplay/levels/level_editor.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

engine::Ref<LevelHandler> LevelHandler::_instance;

namespace {
constexpr int kFirstStep = 1, kEasyStep = 2, kMediumStep = 3, kHardStep = 4;
}

LevelHandler::LevelHandler() { _instance = this; }

void LevelHandler::DestroyLoaded() {
  if (engine::GameObject* pack = _GoLevelLoaded.get()) world().destroy(pack);
  _GoLevelLoaded.reset();
}

void LevelHandler::NoteLevelApplied(const std::string& kind, int index) {
  mPackInPlay = kind;
  miLevelInPlay = index;
}

// The kind is written onto the editor here, before its first LoadNextLevel, because ApplyLevel
// reports it back through NoteLevelApplied. If the prefab can't be made, no pack is loaded and its
// name isn't recorded.
void LevelHandler::Instantiate(const std::string& prefab, const char* kind) {
  DestroyLoaded();
  engine::GameObject* pack = world().instantiate(prefab);
  if (!pack) {
    engine::log::errorf("LevelHandler: the level pack {} cannot be made", prefab);
    return;
  }
  _GoLevelLoaded = pack;
  if (auto* editor = pack->getComponent<LevelEditor>()) editor->mPackKind = kind;
  mPacksLoaded.push_back(prefab);
}

void LevelHandler::LoadLevels() {
  DestroyLoaded();
  int step = miHardnessLoading;
  // Steps run 1, 2, 3, 4; the counter then stands at 5 and is set back to 3, so the loads go on as
  // 3, 4, 3, 4.
  if (step > kHardStep) {
    miHardnessLoading = kMediumStep;
    step = kMediumStep;
  }
  LoadBasedOnHardness(step);
  ++miHardnessLoading;
  if (_bInitialLoaded) {
    // The first pack applies its first level itself; later packs wait for the next goal.
    if (LevelEditor* pack = LevelEditor::sinstance.get()) {
      // LoadNextLevel heeds this index in edit mode only; in play it draws its own.
      ++pack->_iCurrentLevel;
      pack->LoadNextLevel(pack->_iCurrentLevel);
    }
    _bInitialLoaded = false;
  }
}

void LevelHandler::LoadBasedOnHardness(int step) {
  switch (step) {
    case kFirstStep: LoadFirst(); break;
    case kEasyStep: LoadEasy(); break;
    case kMediumStep: LoadMedium(); break;
    case kHardStep: LoadHard(); break;
    default: break;
  }
}

// The caller must set _enumLevelHardness first, since the kind is taken from it. The index is
// shared by the three lists: with three packs in each, easy takes entry 0, medium 1, hard 2, and
// the next medium finds 3 past the end and takes 0.
void LevelHandler::InstantiateLevel(const std::vector<std::string>& list) {
  const char* kind = _enumLevelHardness == _eLevelHardness::Easy     ? "easy"
                     : _enumLevelHardness == _eLevelHardness::Medium ? "medium"
                                                                    : "hard";
  if (list.empty()) {
    engine::log::error("LevelHandler: no level pack of that hardness in the scene");
    return;
  }
  if (currentLodedLevel >= static_cast<int>(list.size()) || currentLodedLevel < 0) currentLodedLevel = 0;
  Instantiate(list[static_cast<size_t>(currentLodedLevel)], kind);
  ++currentLodedLevel;
}

void LevelHandler::LoadFirst() {
  Instantiate(_GoFirstLevels, "first");
  GameCalls::InstantiateTutorialPage();
}

void LevelHandler::ResetLevels() {
  currentLodedLevel = 0;
  DestroyLoaded();
}

void LevelHandler::LoadEasy() {
  _enumLevelHardness = _eLevelHardness::Easy;
  InstantiateLevel(_GoEasyLevels);
}

void LevelHandler::LoadMedium() {
  _enumLevelHardness = _eLevelHardness::Medium;
  InstantiateLevel(_GoMediumLevels);
}

void LevelHandler::LoadHard() {
  _enumLevelHardness = _eLevelHardness::Hard;
  InstantiateLevel(_GoHardLevels);
}
