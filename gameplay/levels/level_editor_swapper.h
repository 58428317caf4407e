// Beside a pack's LevelEditor while authoring: deletes a level or swaps two.
#pragma once

#include "engine/core/component.h"

class LevelEditorSwapper : public engine::Component {
 public:
  int _iLevelToDelete = 0;
  bool _bDeleteLevel = false;
  int _iLevelToSwap = 0;
  int _iLevelToBeSwapped = 0;
  bool _bSwapLevels = false;

  void update() override;
};
