/*
 * Offers coins in two independent ways: a bonus gated by the shared bonus timer, and a rewarded
 * video paid on the bridge's answer. The screen keeps a claimable flag and matching look, but a
 * claim is decided by the timer's remaining time. On start the screen lends its timer text to the
 * timer, then sets its own look. The video path can finish without the screen, in which case the
 * coins are granted with no texts to animate.
 */
#include "rewards/free_coins/free_coins_script.h"

#include "rewards/bonus/bonus_timer.h"
#include "rewards/reward_coins.h"

#include "bridge/ads_iap_bridge.h"
#include "gui/curve_animations.h"

#include "engine/core/log.h"
#include "engine/core/object.h"

engine::Ref<FreeCoinsScript> FreeCoinsScript::instance;

namespace {

// Changes x and keeps y, so the layout's vertical placing survives. A null object, or one without
// a RectTransform, is left alone.
void MoveX(const engine::ObjectRef& pObject, float pX) {
  engine::GameObject* o = pObject.get();
  auto* rect = o ? o->getComponent<engine::RectTransform>() : nullptr;
  if (!rect) return;
  engine::Vec2 at = rect->anchoredPosition();
  rect->setAnchoredPosition({pX, at.y});
}

}  // namespace

FreeCoinsScript::FreeCoinsScript() { instance = this; }

const ScreenFields<FreeCoinsScript>& FreeCoinsScript::Fields() {
  // Built once, at the first call, and shared from then on. The quoted names are separate from the
  // C++ members, so a renamed member keeps its old string.
  static const ScreenFields<FreeCoinsScript> fields = [] {
    using F = FreeCoinsScript;
    ScreenFields<F> f;
    f.ref("_TeTimer", &F::_TeTimer)
        .ref("_TeTotalCoins", &F::_TeTotalCoins)
        .ref("_BClaimButton", &F::_BClaimButton)
        .text("_EnableSprite", &F::_EnableSprite)
        .text("_DisableSprite", &F::_DisableSprite)
        .color("_EnableColor", &F::_EnableColor)
        .color("_DisableColor", &F::_DisableColor)
        .ref("_TextBuy", &F::_TextBuy)
        .ref("_Timer", &F::_Timer)
        .ref("_wideo", &F::_wideo)
        .ref("_CoinsText", &F::_CoinsText)
        .object("_GoVideoImage", &F::_GoVideoImage)
        .object("_GoWatchButton", &F::_GoWatchButton)
        .object("_GoVideoCoinsText", &F::_GoVideoCoinsText)
        .object("_GoCoinText", &F::_GoCoinText)
        .object("_GoCoinBg", &F::_GoCoinBg)
        .number("_fCointX", &F::_fCointX)
        .number("_fCoinBgX", &F::_fCoinBgX)
        .number("_fCoinBtnX", &F::_fCoinBtnX);
    return f;
  }();
  return fields;
}

// Without a timer the bonus counts as not ready, the same answer Claim gives, so the look and the
// claim agree.
bool FreeCoinsScript::BonusReady() {
  BonusTimer* timer = BonusTimer::_instance.get();
  return timer && timer->RemainingTime() <= 0;
}

void FreeCoinsScript::start() {
  BeginEntry(nullptr);
  RegisterHubText(eHubTextList::Coins, _TeTotalCoins.get());
  if (BonusTimer* timer = BonusTimer::_instance.get()) timer->_TeTimeDisplay = _TeTimer;
  else engine::log::warning("FreeCoins: no bonus timer; the claim waits");
  // Runs after the text has been handed to the timer and puts a caption in it at once, so the
  // screen does not open with whatever the layout held.
  SetClaimState(BonusReady());
  if (engine::Text* coins = _TeTotalCoins.get())
    if (auto* pulse = coins->gameObject().getComponent<AnimationWithCurves_UI>()) pulse->StopAnimating();
  const eEXTERNAL_Build_Type build = BuildType();
  if (build == eEXTERNAL_Build_Type::Custom || build == eEXTERNAL_Build_Type::CustomWithQuit) {
    SetShown(_GoVideoImage, false);
    SetShown(_GoWatchButton, false);
    SetShown(_GoVideoCoinsText, false);
    MoveX(_GoCoinText, _fCointX);
    MoveX(_GoCoinBg, _fCoinBgX);
    // MoveX takes an ObjectRef, so the button's game object is wrapped in one for the call.
    if (engine::Button* claim = _BClaimButton.get()) MoveX(engine::ObjectRef(&claim->gameObject()), _fCoinBtnX);
  }
}

// Sets the flag, the button's look and the caption together. Each part is optional: a missing
// button or text skips its own block and the flag is still set.
void FreeCoinsScript::SetClaimState(bool pClaimable) {
  mbClaimable = pClaimable;
  // The button stays tappable in both looks: the claim itself asks the timer.
  if (engine::Button* claim = _BClaimButton.get()) {
    if (auto* image = claim->gameObject().getComponent<engine::Image>()) {
      image->sprite = pClaimable ? _EnableSprite : _DisableSprite;
      // An empty sprite name leaves the image's shape as it was, and the colour alone then tells
      // the two looks apart.
      if (!image->sprite.empty()) image->shape = engine::ImageShape::Sprite;
      image->color = pClaimable ? _EnableColor : _DisableColor;
    }
  }
  if (engine::Text* timer = _TeTimer.get()) {
    timer->setFontSize(pClaimable ? kClaimableFontSize : kWaitingFontSize);
    timer->setText(pClaimable ? "Claim Coins" : "Wait For Bonus");
  }
}

// Differs from SetClaimState(false) in leaving the timer's text as it is; writing "Wait For Bonus"
// here would overwrite the running countdown. Without a button it returns before the font size is
// touched.
void FreeCoinsScript::DisableClaimButton() {
  mbClaimable = false;
  engine::Button* claim = _BClaimButton.get();
  if (!claim) return;
  if (auto* image = claim->gameObject().getComponent<engine::Image>()) {
    image->sprite = _DisableSprite;
    if (!image->sprite.empty()) image->shape = engine::ImageShape::Sprite;
    image->color = _DisableColor;
  }
  if (engine::Text* timer = _TeTimer.get()) timer->setFontSize(kWaitingFontSize);
}

// Reports the look last set, not the timer's present state; Claim does not rely on it.
bool FreeCoinsScript::ClaimEnabled() const { return mbClaimable; }

void FreeCoinsScript::OnItem(const std::string& pName) {
  if (pName == "CollectCoins") Claim();
  else if (pName == "Watch") AdsIAPBridge::RequestRewardVideo(eAdPurpose::Coins);
  else if (pName == "Close" && _IsButtonInteractable) LeaveForMenu();
}

void FreeCoinsScript::OnBack() {
  // The same condition as the "Close" item, so the back action cannot leave while the buttons are
  // disabled.
  if (_IsButtonInteractable) LeaveForMenu();
}

void FreeCoinsScript::LeaveForMenu() {
  Leave("MainMenu_Android", Hooks().MainScreenManager(), 0, true);
}

void FreeCoinsScript::Claim() {
  // The timer decides, not the button: a click by name while waiting claims nothing.
  BonusTimer* timer = BonusTimer::_instance.get();
  // Zero seconds left is enough to claim; anything above zero is refused before coins or timer are
  // touched.
  if (!timer || timer->RemainingTime() > 0) {
    engine::log::info("FreeCoins: the bonus is not ready; nothing claimed");
    return;
  }
  rewards::GrantCoins(kBonusCoins, kBonusSteps, _TextBuy.get(), _Timer.get(), _TeTotalCoins.get());
  // Restarting the timer is what prevents a second claim: the next click finds time remaining. The
  // look is changed afterwards to match.
  timer->OnGiftCollected();
  SetClaimState(false);
}

void FreeCoinsScript::OnWatchVideoSuccessForCoins() {
  engine::log::info("DisableButtons");
  SetEnable(false);
  AskBridgeVideo(engine::Ref<FreeCoinsScript>(this));
  engine::log::info("EnableButtons");
  SetEnable(true);
}

// Returns true with or without the screen; it does not tell whether the coins were paid, since
// that depends on the bridge's later answer.
bool FreeCoinsScript::VideoRewardArrived() {
  if (FreeCoinsScript* screen = instance.get()) screen->OnWatchVideoSuccessForCoins();
  else AskBridgeVideo(nullptr);  // the screen closed during the video: the coins are paid all the same
  return true;
}

// The callback holds a Ref and asks it again when the answer arrives, because the screen may have
// closed meanwhile.
void FreeCoinsScript::AskBridgeVideo(engine::Ref<FreeCoinsScript> pScreen) {
  SendBridgeRequest(eEXTERNAL_REQ_TYPE::Show_Video_Ads, "",
                    [pScreen](eEXTERNAL_REQ_TYPE pType, const std::string&, const std::string& pStatus) {
                      engine::log::info("ShowVideoAds().....Data Received..." + pStatus);
                      FreeCoinsScript* me = pScreen.get();
                      // Comes before the status test, so a failed or refused video also gives the
                      // buttons back.
                      if (me) me->SetEnable(true);
                      if (pType != eEXTERNAL_REQ_TYPE::Show_Video_Ads || pStatus != "true") return;
                      rewards::GrantCoins(kVideoCoins, kVideoSteps, me ? me->_TextBuy.get() : nullptr,
                                          me ? me->_wideo.get() : nullptr, me ? me->_TeTotalCoins.get() : nullptr);
                      AnalyticsEvent("AdImpressions_VideoAds_OnAddCoins");
                    });
}
