// What play asks of the level loader (LevelHandler and the pack's LevelEditor): loading the
// packs, the next level after a goal, and which level is being played (for the shot records).
#pragma once

#include "gameplay/shot/hooks/hook_slot.h"

#include <string>

class ShotLevelHook {
 public:
  virtual ~ShotLevelHook() = default;
  // LevelEditor.sinstance._bisLevelEditMode (false when no pack is loaded).
  virtual bool IsLevelEditMode() = 0;
  // LevelHandler.LoadLevels(): the next pack (the first load also applies its first level).
  virtual void LoadLevels() = 0;
  // Destroys LevelHandler._GoLevelLoaded, the pack instance, if any.
  virtual void DestroyLoadedPack() = 0;
  // LevelEditor.RestartLevel() on the current pack.
  virtual void RestartLevel() = 0;
  // Increments the current pack's _iCurrentLevel and calls its LoadNextLevel with it; the
  // result is LoadNextLevel's (true: no level at that index).
  virtual bool LoadNextLevel() = 0;
  // The level in play (the index drawn last in its pack) and the pack's kind ("first",
  // "easy", "medium", "hard").
  virtual int CurrentLevel() = 0;
  virtual std::string CurrentPack() = 0;

  static inline HookSlot<ShotLevelHook> sCurrent{"LevelHandler (ShotLevelHook)"};
};
