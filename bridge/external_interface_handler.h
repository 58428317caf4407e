// The one gateway to the platform's native services. Game code sends numbered requests with
// one text argument and an optional callback; the native side answers later with one text
// message, which reaches the pending callback exactly once. This base answers every request
// itself, as a platform without a native side does (the desktop); the Android gateway derives
// from it and overrides HandleRequest and the screenshot and notification operations.
#pragma once

#include "bridge/ads_pacing.h"
#include "bridge/bridge_canvas.h"
#include "bridge/external_types.h"
#include "bridge/loading_indicator.h"
#include "bridge/request_log.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class GameObject;
}

class ExternalInterfaceHandler : public engine::Component {
 public:
  // (type and data of the request that registered the callback, reply status)
  using ReceivedCallBack = std::function<void(eEXTERNAL_REQ_TYPE reqType, const std::string& requestedId,
                                              const std::string& receivedStatus)>;
  using GatewayFactory = std::function<ExternalInterfaceHandler*(engine::GameObject& host)>;
  using AdsPacingFactory = std::function<AdsPacing*(engine::GameObject& host)>;

  // The native side addresses every inbound message to the object of this name.
  static constexpr const char* kObjectName = "ExternalInterfaceHandler";

  static engine::Ref<ExternalInterfaceHandler> mInstance;
  static engine::Ref<AdsPacing> mAdsHander;
  static bool mIsInitialized;
  static std::string mstrMainActivityClassName;

  // Set once by the platform layer before the first request. Unset, Instance attaches this
  // base gateway (no native side) and no ad pacing (full-screen ads pass unpaced, with a log).
  static GatewayFactory sGatewayFactory;
  static AdsPacingFactory sAdsPacingFactory;
  // The renderer that draws the loading indicator and reads screenshots; without one the
  // indicator is not drawn and screenshots read nothing.
  static void SetCanvas(std::weak_ptr<BridgeCanvas> canvas);

  // The gateway; the first use creates the surviving object "ExternalInterfaceHandler" with
  // the gateway and the ad pacing on it. Null only when no world exists.
  static ExternalInterfaceHandler* Instance();

  // Records the request, remembers a given callback (replacing a pending one) and acts.
  // A request without callback leaves the pending one in place.
  bool SendRequest(eEXTERNAL_REQ_TYPE eRequestType, const std::string& strData,
                   ReceivedCallBack pCallback = nullptr);
  // The reply message of the native side.
  virtual void Receiver(const std::string& status);
  virtual void CaptureScreenShot();
  virtual void SendNotification(int id, int64_t delay, const std::string& title, const std::string& message,
                                Color32 bgColor, bool sound, bool vibrate, bool lights, const std::string& bigIcon,
                                NotificationExecuteMode executeMode);
  virtual void SendRepeatingNotification(int id, int64_t delay, int64_t timeout, const std::string& title,
                                         const std::string& message, Color32 bgColor, bool sound, bool vibrate,
                                         bool lights, const std::string& bigIcon);
  virtual void CancelNotification(int id);
  virtual void CancelAllNotification();

  // Inbound configuration messages of the native side.
  void SetExternalPreferences(const std::string& text);
  void SetDefaultCurrency(const std::string& text);
  void SetMainActivityClassName(const std::string& text);
  void SetMicStatus(const std::string& text);
  void ScreenShotPath(const std::string& text);
  void SetAlphansoStates(int state);
  // Delivers a message addressed by method name ("Receiver", "SetMicStatus", ...), as the
  // native side does; false (with a log line) for a name the gateway does not have.
  bool DeliverNativeMessage(const std::string& method, const std::string& text);

  // Sends the analytics event p1 + "_" + p2 + "_" + p3 without callback.
  void GenericAppEvents(const std::string& p1, const std::string& p2, const std::string& p3);

  bool IsUserSignedIn() const { return mIsUserSignedIn; }
  bool IsMicOn() const { return mIsMicOn; }
  eEXTERNAL_Build_Type BuildType() const { return meBuildType; }
  eEXTERNAL_ALPHONSO_Type AlphonsoType() const { return meAlphonsoType; }
  void AlphonsoType(eEXTERNAL_ALPHONSO_Type value) { meAlphonsoType = value; }
  eEXTERNAL_BackGround_FullAds ExternalBackGroundAds() const { return meBackGroundFullAds; }
  void ExternalBackGroundAds(eEXTERNAL_BackGround_FullAds value);

  // The GUI drawing pass of the loading indicator; the renderer calls it once per frame.
  void OnGUI();

  bool HasPendingCallBack() const { return static_cast<bool>(OnCallBack); }
  eEXTERNAL_REQ_TYPE PendingRequestType() const { return mePrevRequestedType; }
  const std::string& PendingRequestData() const { return mPrevRequestedData; }
  const std::string& ScreenshotPath() const { return mstrScreenshotPath; }
  const BridgeRequestLog& RequestLog() const { return mRequestLog; }
  BridgeRequestLog& RequestLog() { return mRequestLog; }

  int mDefaultCurrencyValue = 1000;  // set by the native side; nothing in the game reads it
  int mLaunchAdsCount = 0;           // launches of the app, mirrored under "mLaunchAdsCount"
  int mRateAppCount = 0;             // rate-prompt pacing, per process
  int mRateAppFactor = 5;
  bool _AdsDelayRequired = false;  // show the "Preload" wait overlay before a full-screen ad
  float _AdsDelayTime = 1.0f;
  LoadingIndicator mLoadingIndicator;

 protected:
  void awake() override;
  void onDestroy() override;

  // Acts on one request after SendRequest has recorded it and remembered its callback.
  // `carriesCallBack`: this request itself came with a callback.
  virtual bool HandleRequest(eEXTERNAL_REQ_TYPE eRequestType, const std::string& strData, bool carriesCallBack);
  // Once per run, on the first Initialize: screen never sleeps, indicator laid out, launch
  // counted and saved, banner hidden. Callers check mIsInitialized.
  void Initialise();
  // One RateApplication request; true when this one should show the prompt.
  bool AdvanceRatePacing();
  // Asks the ad pacing; without one connected the ad passes (logged).
  bool FullScreenAdAllowed(eEXTERNAL_REQ_TYPE eRequestType);
  // The "Preload" wait overlay, instantiated from the prefab of that name when there is one.
  void ShowPreloadOverlay();
  static std::shared_ptr<BridgeCanvas> Canvas();

  ReceivedCallBack OnCallBack;
  std::string mPrevRequestedData;
  eEXTERNAL_REQ_TYPE mePrevRequestedType = eEXTERNAL_REQ_TYPE::Initialize;
  eEXTERNAL_BackGround_FullAds meBackGroundFullAds = eEXTERNAL_BackGround_FullAds::Activate;
  eEXTERNAL_Build_Type meBuildType = eEXTERNAL_Build_Type::FreeWithAlphonso;
  eEXTERNAL_ALPHONSO_Type meAlphonsoType = eEXTERNAL_ALPHONSO_Type::Without_Alphonso;
  bool mIsUserSignedIn = false;
  bool mIsMicOn = false;
  std::string mstrScreenshotPath;

 private:
  static void SendAnalyticsEvent(const std::string& text);
  BridgeRequestLog mRequestLog;
  int mNativeReceiverId = 0;
};
