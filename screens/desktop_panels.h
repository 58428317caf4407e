// What the desktop shows where a phone's native side would answer: the achievements panel
// ("AchievementsPanel": every achievement with its progress), the leaderboard's card
// ("LeaderboardOffline", until an online board is there to open) and short notices
// ("DesktopToast"). All three open on the popup manager over whatever is shown.
#pragma once

#include "screens/hoop_screen.h"

#include "bridge/desktop_replies.h"

#include <string>
#include <vector>

// One achievement as the panel shows it.
struct AchievementLine {
  std::string title;
  int progress = 0, goal = 1;
  bool earned = false;
};
// The game's ten achievements, their thresholds and progress as the store holds them now.
std::vector<AchievementLine> AchievementLines(engine::World& pWorld);

class AchievementsPanel : public HoopScreen {
 public:
  void start() override;

 protected:
  void OnItem(const std::string& pName) override;
  void OnBack() override;
};

class LeaderboardOffline : public HoopScreen {
 public:
  void start() override;

 protected:
  void OnItem(const std::string& pName) override;
  void OnBack() override;
};

class DesktopToast : public HoopScreen {
 public:
  static constexpr double kShowSeconds = 2.2;
  // The text of the next toast (set before it opens, or to an open one through Show).
  static void Show(const std::string& pText);

  void start() override;

 protected:
  void OnItem(const std::string&) override {}

 private:
  void Restart();
  engine::TimerId mTimer = 0;
};

// Connects the desktop replies of the bridge to these screens (once per process).
void ConnectDesktopPanels();
