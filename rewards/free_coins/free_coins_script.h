// FreeCoinsScript: the "Free Coins" screen (sub manager), opened by the main menu's claim
// button. The hourly bonus of 20 coins can be claimed when the bonus timer has run out (which
// restarts it); 100 coins can be had for a rewarded video at any time. While the screen is open
// the bonus timer writes its countdown into the screen's timer text.
#pragma once

#include "screens/hoop_screen.h"
#include "screens/screen_fields.h"

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

#include <string>

class AnimationWithCurves_UI;

class FreeCoinsScript : public HoopScreen {
 public:
  static engine::Ref<FreeCoinsScript> instance;
  static constexpr const char* kScreenName = "Free Coins";
  static constexpr int kBonusCoins = 20;
  static constexpr int kVideoCoins = 100;
  static constexpr int kBonusSteps = 3;
  static constexpr int kVideoSteps = 2;
  static constexpr float kClaimableFontSize = 24;
  static constexpr float kWaitingFontSize = 19;

  FreeCoinsScript();

  engine::Ref<engine::Text> _TeTimer;  // the countdown while waiting, or a caption
  engine::Ref<engine::Text> _TeTotalCoins;
  engine::Ref<engine::Button> _BClaimButton;
  std::string _EnableSprite, _DisableSprite;
  // The canvas draws an unknown sprite as a plain shape of the image's colour.
  engine::Color _EnableColor{0.21f, 0.82f, 0.42f, 1};
  engine::Color _DisableColor{0.42f, 0.47f, 0.6f, 1};
  engine::Ref<engine::Text> _TextBuy;        // flies to the coin counter with the amount
  engine::Ref<engine::RectTransform> _Timer;  // where the claim's flying text starts
  engine::Ref<engine::RectTransform> _wideo;  // where the video reward's flying text starts
  engine::Ref<AnimationWithCurves_UI> _CoinsText;
  // Hidden in the builds without videos; the coin text, its background and the claim button
  // then move to these x positions.
  engine::ObjectRef _GoVideoImage, _GoWatchButton, _GoVideoCoinsText, _GoCoinText, _GoCoinBg;
  float _fCointX = 0, _fCoinBgX = 0, _fCoinBtnX = 0;

  static const ScreenFields<FreeCoinsScript>& Fields();

  // The bonus timer completed: the claim is ready.
  void EnabledClaimButton() { SetClaimState(true); }
  // Claimable (true) or waiting.
  void SetClaimState(bool pClaimable);
  // While waiting, the timer's reports keep the claim's waiting look without touching the
  // countdown.
  void DisableClaimButton();
  bool ClaimEnabled() const;
  // The rewarded video's reward: the bridge's video, then 100 coins on "true".
  void OnWatchVideoSuccessForCoins();
  // The receiver AdsIAPBridge calls: the open screen's, or the coins without the screen.
  static bool VideoRewardArrived();

  void start() override;

 protected:
  void OnItem(const std::string& pName) override;
  void OnBack() override;

 private:
  void Claim();
  void LeaveForMenu();
  static void AskBridgeVideo(engine::Ref<FreeCoinsScript> pScreen);
  static bool BonusReady();

  bool mbClaimable = false;
};
