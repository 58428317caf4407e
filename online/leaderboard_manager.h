// The simple leaderboard of the menu's trophy header button: the top ten of "PlayerScore" in
// fixed rows (rank, name, score), the leader's name, and the player's own row once they have a
// score. A component on the "LeaderboardPanel" panel; the texts are found there by name
// (Row0Rank ... Row9Score, WinnerTxt, URankTxt, UNameTxt, UScoreTxt, LeaderboardStatus).
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace engine {
class Text;
}

class LeaderboardManager : public engine::Component {
 public:
  static engine::Ref<LeaderboardManager> instance;
  static constexpr int kRows = 10;

  engine::Ref<engine::Text> WinnerTxt, URankTxt, UNameTxt, UScoreTxt, StatusTxt;
  std::vector<engine::Ref<engine::Text>> RankTxt, NameTxt, ScoreTxt;

  void awake() override;
  void onDestroy() override;

  // Finds the panel's texts by name (once, when the panel is built).
  void Bind();
  // The top ten with their names; then the player's own entry.
  void GetTopPlayers();
  void GetPlayerLeaderboardData();
  // Shown when the board cannot be asked (signed out).
  void ShowOffline();

  // What the board shows now (for the report).
  nlohmann::json State() const;

 private:
  void ShowRow(int pIndex, bool pShown);
  int mShownRows = 0;
  bool mbOwnShown = false;
};
