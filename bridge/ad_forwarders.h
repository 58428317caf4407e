// Two small forwarders of the ad glue. AddsHandlerScript manages the banner and the bridge's
// own video request for scene content that calls it; AdController is a debug panel's buttons,
// forwarding to AdsIAPBridge, and on start loads the game scene.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <string>

class AddsHandlerScript : public engine::Component {
 public:
  static engine::Ref<AddsHandlerScript> instance;
  AddsHandlerScript();

  // Alignment 0 (top) or 1 (bottom), others ignored; a state other than 0 hides the banner.
  // No banner is ever shown.
  void BannerAddsManaging(int mState, int palignment);
  // 1: the bridge's video request (no callback); other values do nothing.
  void FullScreenAdds(int pAddType);
};

class AdController : public engine::Component {
 public:
  static engine::Ref<AdController> instance;
  static constexpr const char* kGameScene = "SideControl";
  static constexpr double kLoadDelay = 2.0;

  std::string adMobInterstitialId, adMobBannerId, adMobRewardId;  // ad unit ids (settings)
  int adTime = 0;

  void ButtonShowBanner();
  void ButtonHideBanner();
  void ButtonShowInterestitial();
  void ButtonShowRewardVideo();
  void CallBackVideoWatched();

  void start() override;
};
