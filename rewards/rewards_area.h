// The local rewards in the game: the hourly bonus timer and the daily-reward streak on the game
// scene, the "DailyRewards" pop-up and the "Free Coins" screen, and the ad glue they pay through
// (the bridge's ad pacing, the desktop ad stand-in, the "Preload" overlay, the video rewards'
// receivers and the scripted-play verb "ad" with the report field "ads").
#pragma once

#include <string>
#include <vector>

namespace engine {
class World;
}

// The scene's settings for the rewards (content/scene/rewards.json).
struct RewardsConfig {
  int bonusWaitSeconds = 3600;  // a full wait of the hourly bonus
  int dayLengthSeconds = 86400;  // one reward day
  int ladderDays = 5;
  std::string error;  // one line naming the file and field; empty when the file is good
  bool ok() const { return error.empty(); }
};
RewardsConfig loadRewardsConfig(const std::string& pPath);
// content/scene/rewards.json under the content root.
RewardsConfig loadRewardsConfig();

// Screen templates of this folder, relative to the content root.
struct RewardsTemplate {
  std::string screen, file;
  bool popup;  // popup manager, else the sub manager
};
const std::vector<RewardsTemplate>& RewardsTemplates();

// Registers the screen classes, their templates, the scene contributor, the video rewards'
// receivers and the ad glue; `pScripted`: videos wait for the script. Once per process (later
// calls only register the world's prefab again).
void registerRewardsArea(engine::World& pWorld, bool pScripted);

// What the area puts in the game scene: "BonusTimer" (WaitForBonus + BonusTimer, hourly) and
// "DailyRewards_G" with the scene's settings, and the desktop ad stand-in (made once per run).
void BuildRewardsObjects(engine::World& pWorld);

// Before the screens are loaded: the timer and the streak exist when the menu starts.
inline constexpr int kRewardsContributorOrder = 47;
