// AdmobManager: the game's side of the ad-mediation SDK. It keeps the loading flags, asks the
// SDK to show a rewarded video and turns the SDK's events into the reports AdsIAPBridge acts on
// (reward earned, closed without reward, failed to show). The SDK itself is behind the
// Present/Hide operations a platform's manager provides; DesktopAdStandIn is the desktop one.
// Banners and interstitials are not shown to the player.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

class AdmobManager : public engine::Component {
 public:
  static engine::Ref<AdmobManager> instance;  // the last one created

  AdmobManager();

  bool isInterstitialLoading = false;
  bool isRewardLoading = false;
  float previousShowTime = 0;  // real time the last rewarded video was shown

  void ShowRewardedVideo();
  void HideBanner();
  void ShowBanner() {}
  void ShowInterstitial() {}
  void ShowMediumBanner() {}
  void HideMediumBanner() {}
  void RequestInterstitial();
  void RequestRewardedVideo();

  // The SDK's events.
  void HandleAdLoaded();
  void HandleAdOpened();
  void HandleAdClosed();
  void HandleAdLeavingApplication();
  void HandleRewardedAdLoaded();
  void HandleRewardedAdOpening();
  void HandleUserEarnedReward();
  void HandleRewardedAdClosed();
  void HandleRewardedAdFailedToShow();

  // A rewarded video is on show (asked for and not yet closed or failed).
  bool RewardedVideoShowing() const { return mbRewardShowing; }

  void awake() override;

 protected:
  static constexpr double kReloadDelay = 2.0;
  // Puts a rewarded video on screen; false when none can be shown now.
  virtual bool PresentRewardedVideo() = 0;
  virtual void HideSdkBanner() {}

 private:
  bool mbRewardShowing = false;
  bool mbRewardEarned = false;
};
