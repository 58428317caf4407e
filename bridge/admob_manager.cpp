/*
 * Tracks one rewarded video from request to end and reports the result to AdsIAPBridge.
 * ShowRewardedVideo marks the video as showing, then the SDK's events arrive through the Handle
 * methods: a reward may come first, and a close or a failure ends the showing. The showing and
 * earned flags decide which events count, so each handler updates them before it calls the bridge.
 */
#include "bridge/admob_manager.h"

#include "bridge/ads_iap_bridge.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

engine::Ref<AdmobManager> AdmobManager::instance;

AdmobManager::AdmobManager() { instance = this; }

void AdmobManager::awake() {
  instance = this;
  RequestInterstitial();
  RequestRewardedVideo();
}

void AdmobManager::ShowRewardedVideo() {
  if (mbRewardShowing) return;
  // Both flags are set before presenting, since the failure handler called below reports to the
  // bridge only when a video is marked as showing.
  mbRewardShowing = true;
  mbRewardEarned = false;
  previousShowTime = static_cast<float>(world().time().realtimeSinceStartup());
  if (!PresentRewardedVideo()) HandleRewardedAdFailedToShow();
}

void AdmobManager::HideBanner() { HideSdkBanner(); }

void AdmobManager::RequestInterstitial() {
  // Only marks the load as under way; the loaded and closed handlers clear the mark.
  if (!isInterstitialLoading) isInterstitialLoading = true;
}

void AdmobManager::RequestRewardedVideo() {
  if (!isRewardLoading) isRewardLoading = true;
}

void AdmobManager::HandleAdLoaded() {
  isInterstitialLoading = false;
  engine::log::info("HandleAdLoaded event received");
}

void AdmobManager::HandleAdOpened() { engine::log::info("HandleAdOpened event received"); }

void AdmobManager::HandleAdClosed() {
  isInterstitialLoading = false;
  invoke(kReloadDelay, [this] { RequestInterstitial(); });
  engine::log::info("HandleAdClosed event received");
}

void AdmobManager::HandleAdLeavingApplication() { engine::log::info("HandleAdLeavingApplication event received"); }

void AdmobManager::HandleRewardedAdLoaded() {
  isRewardLoading = false;
  engine::log::info("HandleRewardedAdLoaded event received");
}

void AdmobManager::HandleRewardedAdOpening() { engine::log::info("HandleRewardedAdOpening event received"); }

void AdmobManager::HandleUserEarnedReward() {
  // The SDK reports a reward once per video; a second report of the same video pays nothing.
  if (!mbRewardShowing || mbRewardEarned) return;
  // Set before the callback, so a repeated report arriving during the payout is already turned
  // away.
  mbRewardEarned = true;
  AdsIAPBridge::CallBackVideoWatched();
}

void AdmobManager::HandleRewardedAdClosed() {
  // Copied because the flags are reset before the bridge is told; by then RewardedVideoShowing
  // already answers false.
  const bool wasShowing = mbRewardShowing;
  const bool earned = mbRewardEarned;
  mbRewardShowing = false;
  mbRewardEarned = false;
  isRewardLoading = false;
  invoke(kReloadDelay, [this] { RequestRewardedVideo(); });
  engine::log::info("HandleRewardedAdClosed event received");
  // An earned reward was already reported by HandleUserEarnedReward, so only an unpaid close is
  // passed on.
  if (wasShowing && !earned) AdsIAPBridge::VideoClosedWithoutReward();
}

void AdmobManager::HandleRewardedAdFailedToShow() {
  const bool wasShowing = mbRewardShowing;
  mbRewardShowing = false;
  mbRewardEarned = false;
  engine::log::info("HandleRewardedAdFailedToShow event received");
  // A failure event with no video showing is logged but not reported, so it cannot clear a waiting
  // reward.
  if (wasShowing) AdsIAPBridge::VideoFailed();
}
