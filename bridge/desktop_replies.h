// What a platform without a native side shows for the requests a player expects to see answered:
// the achievements, the leaderboard, a short notice (a toast). The screens connect it; the bridge
// base calls it from its replies, after the reply itself. Unconnected, the calls log once.
#pragma once

#include "gameplay/shot/hooks/hook_slot.h"

#include <string>

class DesktopReplies {
 public:
  virtual ~DesktopReplies() = default;
  // A panel listing every achievement with its progress.
  virtual void ShowAchievements() = 0;
  // The leaderboard (the tournaments board when one is online, else a card saying so).
  virtual void ShowLeaderboard() = 0;
  // A notice that shows for a moment and goes by itself.
  virtual void ShowToast(const std::string& text) = 0;

  static inline HookSlot<DesktopReplies> sCurrent{"DesktopReplies (the desktop panels)"};
};

// Share texts of the desktop replies (the share sheet's stand-in copies them to the clipboard).
namespace DesktopShare {
// The game's page in the app store.
inline constexpr const char* kStorePage = "https://play.google.com/store/apps/details?id=com.tolvric.hoopvane";
// The maker's other games.
inline constexpr const char* kMoreGamesPage = "https://play.google.com/store/apps/developer?id=Tolvric";
// "I scored 350 in Hoopvane! Can you beat it?" and the store page; the score text comes as
// the bridge request's data ("350", or "id_350").
std::string ScoreText(const std::string& requestData);
std::string AppText();
}  // namespace DesktopShare
