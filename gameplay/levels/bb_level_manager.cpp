#include "gameplay/levels/bb_level_manager.h"

#include "engine/core/random.h"

#include <algorithm>

void BBLevelManager::Init() { _iCurrentRadius = _iStartRadius; }

std::vector<engine::Vec3> BBLevelManager::OthesPosList() const {
  std::vector<engine::Vec3> out;
  for (const engine::Vec3& p : mListV3ControllerPos)
    if (p != _V3CurrentPos) out.push_back(p);
  return out;
}

engine::Vec3 BBLevelManager::GetPlayerNewPos() {
  if (mListV3ControllerPos.empty()) return _V3CurrentPos;
  if (mListV3ControllerPos.size() == 1) {
    _V3CurrentPos = mListV3ControllerPos.front();
    return _V3CurrentPos;
  }
  const std::vector<engine::Vec3> others = OthesPosList();
  // The draw runs over one entry fewer than the full list, so it always lands on another
  // position than the current one when the current one is in the list.
  if (others.empty()) return _V3CurrentPos;
  const int n = static_cast<int>(mListV3ControllerPos.size()) - 1;
  const int i = std::min(engine::random().range(0, n), static_cast<int>(others.size()) - 1);
  _V3CurrentPos = others[static_cast<size_t>(i)];
  return _V3CurrentPos;
}

void BBLevelManager::RemoveCurrentPosAfterLevel() {
  if (mListV3ControllerPos.empty()) return;
  auto it = std::find(mListV3ControllerPos.begin(), mListV3ControllerPos.end(), _V3CurrentPos);
  if (it != mListV3ControllerPos.end()) mListV3ControllerPos.erase(it);
}
