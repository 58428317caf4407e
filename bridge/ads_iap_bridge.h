// AdsIAPBridge: the static road of rewarded videos (and the banner and interstitial calls)
// from the screens to the ad manager. A screen asks for a video for its purpose; when the ad
// manager reports the reward earned, CallBackVideoWatched hands it to every screen whose flag
// is set, in a fixed order: ball, coins, player, daily reward.
//
// One purpose waits at a time: asking for a video for a purpose clears the others, and a video
// closed without its reward (or one that failed to show) clears the flag, so a later video can
// never pay a screen that asked before.
#pragma once

#include "bridge/ads_log.h"

#include <functional>

class AdsIAPBridge {
 public:
  // Which screen waits for a video reward.
  static bool isWatchVideoForBall;
  static bool isWatchVideoForPlayer;
  static bool isWatchVideoForCoins;
  static bool isForDailyReward;

  // The screen's side of a purpose: called when the reward arrives with the purpose's flag set.
  // Returns false when the screen is gone (the reward is dropped, with a log line). The
  // screens install theirs once, at registration (ball: BallSelection.OnWatchVideoBallSuccess,
  // coins: FreeCoinsScript.OnWatchVideoSuccessForCoins, player:
  // PlayerSelection.OnWatchVideoSuccessForPlayer, daily: DailyRewardsScript.OnWatchVideoDailyReward).
  using RewardReceiver = std::function<bool()>;
  static void SetRewardReceiver(eAdPurpose pPurpose, RewardReceiver pReceiver);

  // What a screen calls: this purpose alone waits, then a video is asked for. While another
  // video is on show the request is refused and the waiting purpose stays as it was.
  static void RequestRewardVideo(eAdPurpose pPurpose);

  // A rewarded video for a caller that is not one of the screens above (the fortune wheel):
  // pOnReward runs once when the reward arrives; a close, a failure or a later request for a
  // purpose drops it unpaid. Logged with no purpose.
  static void RequestRewardVideoFor(std::function<void()> pOnReward);
  // Asks the ad manager for a rewarded video for the flags as they are set.
  static void ShowRewardVideo();
  static void HideBanner();
  static void ShowBanner();
  static void ShowInterestitial();
  static void ShowMediumBanner();
  static void HideMediumBanner();

  // The ad manager's reports. An earned reward: every set flag is cleared and its screen paid.
  static void CallBackVideoWatched();
  // Closed before the reward, or could not be shown: the flags are cleared, nobody is paid.
  static void VideoClosedWithoutReward();
  static void VideoFailed();

  static bool Flag(eAdPurpose pPurpose);
  static void SetFlag(eAdPurpose pPurpose, bool pValue);
  static void ClearFlags();
  // The first purpose set, in the dispatch order; None when no screen waits.
  static eAdPurpose WaitingPurpose();
  // A video has been asked for and its end not yet reported.
  static bool VideoPending();

  // Fresh state for a new run (tests): flags clear, no video pending. Receivers stay.
  static void Reset();
};
