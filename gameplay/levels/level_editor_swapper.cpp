/*
 * Deletes or swaps entries in the level list of the LevelEditor on the same object, once for each
 * time a flag is set.
 */
#include "gameplay/levels/level_editor_swapper.h"

#include "gameplay/levels/level_editor.h"

#include "engine/core/object.h"

#include <utility>

void LevelEditorSwapper::update() {
  LevelEditor* editor = gameObject().getComponent<LevelEditor>();
  if (!editor) return;
  auto& levels = editor->_Levels;
  const int n = static_cast<int>(levels.size());
  // The flag drops even when the index is out of range, so a bad request is discarded instead of
  // waiting.
  if (_bDeleteLevel) {
    _bDeleteLevel = false;
    if (_iLevelToDelete >= 0 && _iLevelToDelete < n) levels.erase(levels.begin() + _iLevelToDelete);
  }
  if (_bSwapLevels) {
    _bSwapLevels = false;
    if (_iLevelToSwap >= 0 && _iLevelToSwap < n && _iLevelToBeSwapped >= 0 && _iLevelToBeSwapped < n)
      std::swap(levels[static_cast<size_t>(_iLevelToSwap)], levels[static_cast<size_t>(_iLevelToBeSwapped)]);
  }
}
