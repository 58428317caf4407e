/*
 * Draws levels from one pack, applies them to the scene, and writes scene state back into the pack
 * while authoring. LoadNextLevel chooses an index, ApplyLevel pushes that level into the shooter,
 * basket, obstacles and camera, and the game is then started through GameCalls. When the pack is
 * nearly used up, LevelHandler is asked for the next one. The authoring flags are polled in
 * update() and work on _iCurrentLevel, while play keeps its own place in mfPrevLevel.
 */
#include "gameplay/levels/level_editor.h"

#include "gameplay/levels/basket_handler.h"
#include "gameplay/levels/game_calls.h"
#include "gameplay/levels/level_handler.h"
#include "gameplay/levels/obstacle_handler.h"
#include "gameplay/levels/player_handler.h"
#include "gameplay/scene/side_control_stage.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"

engine::Ref<LevelEditor> LevelEditor::sinstance;

namespace {
// A pack hands over to the next one after this many of its levels, or when it runs dry.
constexpr int kLevelsPerPack = 5;
}

// The editor built last becomes sinstance, which is how LevelHandler reaches the pack it has just
// instantiated.
LevelEditor::LevelEditor() { sinstance = this; }

// Outside edit mode the argument is overwritten by a random draw. With 8 levels the first call
// erases entry 0 and draws from 7; if it draws 3, the next call erases entry 3 and draws from 6.
// An index outside the list returns true before anything in the scene is touched.
bool LevelEditor::LoadNextLevel(int index) {
  if (!_bisLevelEditMode) {
    // The level played last leaves the pack (entry 0 at the first call), so no level repeats.
    if (mfPrevLevel >= 0 && mfPrevLevel < static_cast<int>(_Levels.size()))
      _Levels.erase(_Levels.begin() + mfPrevLevel);
    miRandomValue = engine::random().range(0, static_cast<int>(_Levels.size()));
    mfPrevLevel = miRandomValue;
    index = miRandomValue;
  }
  if (index < 0 || index >= static_cast<int>(_Levels.size())) return true;

  ApplyLevel(_Levels[static_cast<size_t>(index)], index);

  // mLevelNumber is raised only at the end, so here it counts the levels applied before this one:
  // the test against 5 first holds on the seventh call. The size test catches a short pack, where
  // the level just applied is the last one left.
  if (!_bisLevelEditMode && (mLevelNumber > kLevelsPerPack || _Levels.size() <= 1)) {
    // The level just applied stays in force; the next goal draws from the new pack.
    if (LevelHandler* handler = LevelHandler::_instance.get()) handler->LoadLevels();
  }
  GameCalls::OnStartGame();
  GameCalls::StartQuickShotWindow();
  ++mLevelNumber;
  return false;
}

// Keeps its own copy of the level, because LoadNextLevel later erases the entry from _Levels and
// CurrentLevel() must still have something to point at.
void LevelEditor::ApplyLevel(const Level& level, int index) {
  mLastApplied = level;
  mbHasApplied = true;
  if (LevelHandler* handler = LevelHandler::_instance.get()) handler->NoteLevelApplied(mPackKind, index);
  GameCalls::PolerotaionsWhileLoadingLevel();
  GameCalls::ResetDots();

  engine::World& w = world();
  if (BasketHandler* basket = w.findObjectOfType<BasketHandler>()) basket->SetBasketInfo(level._BasketInfo);

  if (PlayerHandler* player = w.findObjectOfType<PlayerHandler>()) {
    player->_PlayerInfo = PlayerInfo(&level._PlayerInfo);
    player->UpdatePlayerInfo();
  }

  // The old obstacles are collected before new ones are made; a search made later would catch the
  // new ones as well.
  for (ObstacleHandler* old : w.findObjectsOfType<ObstacleHandler>(true)) w.destroy(&old->gameObject());
  for (const ObstacleInfo& info : level._liObstacleInfo) {
    engine::GameObject* obstacle = w.instantiate(_GoObstacleTemplate);
    if (!obstacle) continue;
    obstacle->setName(_GoObstacleTemplate);
    if (auto* handler = obstacle->getComponent<ObstacleHandler>())
      handler->SetObstacleInfo(info);
    else
      engine::log::warningf("LevelEditor: the obstacle template {} has no ObstacleHandler", _GoObstacleTemplate);
  }

  if (SideControlStage* stage = SideControlStage::Get(); stage && stage->userCamera) {
    stage->userCamera->transform().setPosition(level._liCamInfo._Postion);
    stage->userCamera->transform().setRotation(level._liCamInfo._Rotation);
  }
}

// Applies nothing. It only brings an index past the end back to 0; with an empty pack that 0 is
// still out of range, and the bounds checks in update() and SaveCurrent turn it away.
void LevelEditor::RestartLevel() {
  if (_iCurrentLevel >= static_cast<int>(_Levels.size())) _iCurrentLevel = 0;
}

void LevelEditor::RandomLevelNumber(int /*unused*/) {
  _iCurrentLevel = engine::random().range(1, static_cast<int>(_Levels.size()));
}

// Copies the chosen parts of the scene into the record at _iCurrentLevel. A shooter, basket or
// camera that isn't found leaves its part of the record unchanged, but obstacles are cleared
// first, so a scene with none saves an empty list.
void LevelEditor::SaveCurrent(bool player, bool basket, bool obstacles, bool camera) {
  if (_iCurrentLevel < 0 || _iCurrentLevel >= static_cast<int>(_Levels.size())) return;
  Level& level = _Levels[static_cast<size_t>(_iCurrentLevel)];
  engine::World& w = world();
  if (player)
    if (PlayerHandler* p = w.findObjectOfType<PlayerHandler>()) level._PlayerInfo = PlayerInfo(&p->_PlayerInfo);
  if (basket)
    if (BasketHandler* b = w.findObjectOfType<BasketHandler>()) level._BasketInfo = BasketInfo(&b->_BasketInfo);
  if (obstacles) {
    level._liObstacleInfo.clear();
    for (ObstacleHandler* o : w.findObjectsOfType<ObstacleHandler>())
      level._liObstacleInfo.emplace_back(&o->_ObstacleInfo);
  }
  if (camera)
    if (SideControlStage* stage = SideControlStage::Get(); stage && stage->userCamera) {
      level._liCamInfo._Postion = stage->userCamera->transform().position();
      level._liCamInfo._Rotation = stage->userCamera->transform().rotation();
    }
}

// The order of the blocks matters when several flags are set in one frame: loading uses the index
// before a step, saving uses the index after it.
void LevelEditor::update() {
  if (_bLoadCurrentLevel) {
    _bLoadCurrentLevel = false;
    if (_iCurrentLevel >= 0 && _iCurrentLevel < static_cast<int>(_Levels.size()))
      ApplyLevel(_Levels[static_cast<size_t>(_iCurrentLevel)], _iCurrentLevel);
  }
  if (_bNextLevel) {
    _bNextLevel = false;
    if (_iCurrentLevel + 1 < static_cast<int>(_Levels.size())) ++_iCurrentLevel;
  }
  if (_bPrevLevel) {
    _bPrevLevel = false;
    if (_iCurrentLevel > 0) --_iCurrentLevel;
  }
  if (_bSavePlayerInfo) {
    _bSavePlayerInfo = false;
    SaveCurrent(true, false, false, false);
  }
  if (_bSaveBasketInfo) {
    _bSaveBasketInfo = false;
    SaveCurrent(false, true, false, false);
  }
  if (_bSaveObstacleInfo) {
    _bSaveObstacleInfo = false;
    SaveCurrent(false, false, true, false);
  }
  if (_bSaveLevel) {
    _bSaveLevel = false;
    SaveCurrent(true, true, true, true);
  }
  // The clear flags work on the level before the current index.
  const int before = _iCurrentLevel - 1;
  // Taken after the next and previous steps. With _iCurrentLevel at 3 the clear flags act on entry
  // 2; at 0 they are reset and nothing is cleared.
  const bool inRange = before >= 0 && before < static_cast<int>(_Levels.size());
  if (_bClearBasketInfo) {
    _bClearBasketInfo = false;
    if (inRange) _Levels[static_cast<size_t>(before)]._BasketInfo = BasketInfo{};
  }
  if (_bClearObstacleInfo) {
    _bClearObstacleInfo = false;
    if (inRange) _Levels[static_cast<size_t>(before)]._liObstacleInfo.clear();
  }
  // Clears basket, obstacles and shooter; the camera pose of the level is kept.
  if (_bClearLevel) {
    _bClearLevel = false;
    if (inRange) {
      Level& l = _Levels[static_cast<size_t>(before)];
      l._BasketInfo = BasketInfo{};
      l._liObstacleInfo.clear();
      l._PlayerInfo = PlayerInfo{};
    }
  }
}
