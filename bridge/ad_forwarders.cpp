/*
 * Passes ad calls from scene content on to other parts of the bridge. AddsHandlerScript sends its
 * requests to the external gateway and drops them when there is none, while AdController's buttons
 * go to AdsIAPBridge.
 */
#include "bridge/ad_forwarders.h"

#include "bridge/ads_iap_bridge.h"
#include "bridge/external_interface_handler.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

engine::Ref<AddsHandlerScript> AddsHandlerScript::instance;
engine::Ref<AdController> AdController::instance;

AddsHandlerScript::AddsHandlerScript() { instance = this; }

void AddsHandlerScript::BannerAddsManaging(int mState, int palignment) {
  // The alignment is only checked, never sent on: a bad value cancels even a hide request.
  if (palignment != 0 && palignment != 1) return;
  if (mState == 0) return;  // banners are not shown
  if (ExternalInterfaceHandler* gateway = ExternalInterfaceHandler::Instance())
    gateway->SendRequest(eEXTERNAL_REQ_TYPE::Hide_Banner_Ads, "", nullptr);
}

void AddsHandlerScript::FullScreenAdds(int pAddType) {
  if (pAddType != 1) return;
  if (ExternalInterfaceHandler* gateway = ExternalInterfaceHandler::Instance())
    gateway->SendRequest(eEXTERNAL_REQ_TYPE::Show_Video_Ads, "", nullptr);
}

void AdController::ButtonShowBanner() { AdsIAPBridge::ShowBanner(); }
void AdController::ButtonHideBanner() { AdsIAPBridge::HideBanner(); }
void AdController::ButtonShowInterestitial() { AdsIAPBridge::ShowInterestitial(); }
void AdController::ButtonShowRewardVideo() { AdsIAPBridge::ShowRewardVideo(); }
void AdController::CallBackVideoWatched() { engine::log::info("Video Watched Successfully"); }

void AdController::start() {
  // Set here and not in a constructor, so the pointer does not refer to this object before start
  // runs.
  instance = this;
  // Keeps this object alive through the scene load that follows two seconds later.
  gameObject().dontDestroyOnLoad();
  invoke(kLoadDelay, [this] { world().loadScene(kGameScene); });
}
