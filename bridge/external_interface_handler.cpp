/*
 * Answers the game's bridge requests locally with fixed replies and keeps the state the gateways
 * share. SendRequest logs a request, stores its callback and passes it to HandleRequest; replies
 * come back through Receiver, either straight from there or as a native message by way of
 * DeliverNativeMessage. There is a single callback slot, so a newer callback replaces the one
 * still waiting. Instance creates the gateway on first use, awake keeps it the only one, and the
 * first Initialize request sets up the run.
 */
#include "bridge/external_interface_handler.h"

#include "bridge/bridge_text.h"
#include "bridge/desktop_replies.h"
#include "engine/platform/services.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/native_messages.h"
#include "gameplay/pref_keys.h"

#include <climits>
#include <vector>

namespace {

constexpr const char* kLaunchCountKey = PrefKeys::LaunchAdsCount;

// Holds the renderer weakly, so the gateway does not keep it alive; users lock it for as long as
// they draw or read. Being a function-local static, it is ready even if it is set during static
// initialisation.
std::weak_ptr<BridgeCanvas>& CanvasSlot() {
  static std::weak_ptr<BridgeCanvas> canvas;
  return canvas;
}

// The canvas is locked only after the wait, so a renderer that goes away before the end of the
// frame is noticed and logged.
engine::Routine ReadScreenAtEndOfFrame() {
  co_await engine::waitEndOfFrame();
  // The base has no use for the picture; reading it keeps the frame cost the same as on a
  // platform that shares it.
  if (auto canvas = CanvasSlot().lock()) {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    if (!canvas->ReadScreenRGB(width, height, pixels)) engine::log::info("Screenshot: the screen could not be read");
  } else {
    engine::log::info("Screenshot: no renderer connected, nothing to read");
  }
}

}  // namespace

std::string DesktopShare::ScoreText(const std::string& requestData) {
  // "350" or "id_350": the score is the last field.
  const size_t cut = requestData.rfind('_');
  // For "id_350" the cut is at 2 and the score is "350". Data ending in "_" leaves an empty score,
  // which the sentence replaces with "big".
  const std::string score = cut == std::string::npos ? requestData : requestData.substr(cut + 1);
  return "I scored " + (score.empty() ? std::string("big") : score) + " in Hoopvane! Can you beat it? " + kStorePage;
}

std::string DesktopShare::AppText() { return std::string("Hello, This is Hoopvane\n\n") + kStorePage; }

engine::Ref<ExternalInterfaceHandler> ExternalInterfaceHandler::mInstance;
engine::Ref<AdsPacing> ExternalInterfaceHandler::mAdsHander;
bool ExternalInterfaceHandler::mIsInitialized = false;
std::string ExternalInterfaceHandler::mstrMainActivityClassName;
ExternalInterfaceHandler::GatewayFactory ExternalInterfaceHandler::sGatewayFactory;
ExternalInterfaceHandler::AdsPacingFactory ExternalInterfaceHandler::sAdsPacingFactory;

void ExternalInterfaceHandler::SetCanvas(std::weak_ptr<BridgeCanvas> canvas) { CanvasSlot() = std::move(canvas); }

std::shared_ptr<BridgeCanvas> ExternalInterfaceHandler::Canvas() { return CanvasSlot().lock(); }

ExternalInterfaceHandler* ExternalInterfaceHandler::Instance() {
  if (mInstance) return mInstance.get();
  if (!engine::hasWorld()) {
    engine::log::error("ExternalInterfaceHandler: no world to create the gateway in");
    return nullptr;
  }
  engine::GameObject* host = engine::world().createObject(kObjectName);
  host->dontDestroyOnLoad();
  // A factory may be unset or return null; both fall back to the base gateway on the same host,
  // but only the second is logged as an error.
  ExternalInterfaceHandler* gateway = sGatewayFactory ? sGatewayFactory(*host) : nullptr;
  if (!gateway) {
    if (sGatewayFactory) engine::log::error("ExternalInterfaceHandler: the platform gateway could not be made; using the base");
    gateway = host->addComponent<ExternalInterfaceHandler>();
  }
  // Stored before the pacing factory runs, so a factory that calls Instance gets this gateway and
  // does not start a second one.
  mInstance = gateway;
  mAdsHander = sAdsPacingFactory ? sAdsPacingFactory(*host) : nullptr;
  if (!mAdsHander) engine::log::info("ExternalInterfaceHandler: no AdsHandler connected; full-screen ads are not paced");
  return gateway;
}

// Claims the single gateway slot and registers for native messages. mIsInitialized is static and
// outlives a destroyed gateway, so it is reset here; otherwise the next run's Initialize request
// would skip Initialise.
void ExternalInterfaceHandler::awake() {
  if (mInstance && mInstance.get() != this) {
    // The first gateway stays for the whole run; a later one removes itself.
    engine::log::info("ExternalInterfaceHandler: a gateway exists already; removing the new one");
    world().destroy(&gameObject());
    return;
  }
  // A gateway made when none is alive begins a new run (a fresh world): nothing initialised yet.
  if (!mInstance) mIsInitialized = false;
  mInstance = this;
  gameObject().dontDestroyOnLoad();
  // Messages of the native side are addressed to this object's name.
  mNativeReceiverId = engine::platform::addNativeReceiver(
      kObjectName, [this](const std::string& method, const std::string& text) { return DeliverNativeMessage(method, text); });
}

void ExternalInterfaceHandler::onDestroy() {
  // The registered handler captures `this`, so it must be removed before the object goes. A
  // duplicate that awake turned away never registered; its id is still 0 and nothing is removed.
  if (mNativeReceiverId) engine::platform::removeNativeReceiver(mNativeReceiverId);
  mNativeReceiverId = 0;
}

// Callback, type and data are replaced together, so Receiver hands the callback the request it was
// registered with. An analytics event sent without a callback while an offer wall waits changes
// none of the three.
bool ExternalInterfaceHandler::SendRequest(eEXTERNAL_REQ_TYPE eRequestType, const std::string& strData,
                                           ReceivedCallBack pCallback) {
  mRequestLog.Add(world().time().now(), eRequestType, strData);
  // Taken before the move below, because a moved-from std::function no longer tells whether it
  // held a target.
  const bool carriesCallBack = static_cast<bool>(pCallback);
  if (carriesCallBack) {
    OnCallBack = std::move(pCallback);
    mePrevRequestedType = eRequestType;
    mPrevRequestedData = strData;
  }
  // The base replies from inside this call, so the callback may already have run when SendRequest
  // returns.
  return HandleRequest(eRequestType, strData, carriesCallBack);
}

// Stands in for the native side: what would be an asynchronous answer is passed to Receiver at
// once. The prefix of each fixed reply matters, since Receiver picks its rule by prefix and
// pending type together.
bool ExternalInterfaceHandler::HandleRequest(eEXTERNAL_REQ_TYPE eRequestType, const std::string& strData,
                                             bool carriesCallBack) {
  using T = eEXTERNAL_REQ_TYPE;
  engine::log::info(".....Editor Mode...." + ToString(eRequestType) + " " + strData);
  switch (eRequestType) {
    case T::Initialize:
      if (!mIsInitialized) {
        Initialise();
        SetMicStatus("true");
        engine::log::info("External Initialized");
      }
      break;
    case T::Show_FullScreen_Ads:
      if (_AdsDelayRequired) ShowPreloadOverlay();
      // An ad that passes sends an analytics event, which lands in the default case below and
      // answers the waiting callback with "true".
      if (!FullScreenAdAllowed(eRequestType)) break;
      GenericAppEvents("AdImpressions", "Interstetial", strData);
      break;
    case T::Show_DirectFullScreen_Ads:
      GenericAppEvents("AdImpressions", "Interstetial", strData);
      break;
    case T::Show_Video_Ads:
      Receiver("VideoAds_true");
      break;
    case T::Send_Score:
    case T::Send_Achievement:
    case T::SignIn:
    case T::SignOut:
      // Sign-in and sign-out callbacks get just "true"; the score and achievement requests have no
      // rule in Receiver, so theirs get the whole text "GoogleSignIn_true".
      Receiver("GoogleSignIn_true");
      break;
    case T::Show_Score:
      Receiver("GoogleSignIn_true");
      // No game service to show its board: the desktop shows its own.
      if (DesktopReplies* desk = DesktopReplies::sCurrent.Get()) desk->ShowLeaderboard();
      break;
    case T::Show_Achievement:
      Receiver("GoogleSignIn_true");
      if (DesktopReplies* desk = DesktopReplies::sCurrent.Get()) desk->ShowAchievements();
      break;
    case T::MoreGames:
      if (OnCallBack) {
        engine::log::info("Default Case");
        Receiver("true");
      }
      engine::platform::openInBrowser(DesktopShare::kMoreGamesPage);
      break;
    case T::ShareScore:
    case T::ShareApp: {
      if (OnCallBack) {
        engine::log::info("Default Case");
        Receiver("true");
      }
      // No share sheet: the text goes to the clipboard, and a notice says so.
      const std::string text = eRequestType == T::ShareScore ? DesktopShare::ScoreText(strData) : DesktopShare::AppText();
      // The result picks both the log line and the notice, so the player is told to paste only
      // when the text really was copied.
      const bool copied = engine::platform::copyToClipboard(text);
      engine::log::info(copied ? "Share: copied to the clipboard: " + text : "Share: no clipboard to copy to: " + text);
      if (DesktopReplies* desk = DesktopReplies::sCurrent.Get())
        desk->ShowToast(copied ? "Copied to the clipboard: paste it to share" : "Nothing to share with here");
      break;
    }
    case T::RateApplication:
      if (AdvanceRatePacing()) engine::log::info("Rate App Called");
      break;
    case T::DirectRateApplication:
      // Looks at this request's own callback, not at OnCallBack, so one waiting from an earlier
      // request is left alone.
      if (carriesCallBack) Receiver("true");
      engine::log::info("Direct Rate App Called");
      break;
    case T::StartLoadingScreen:
      // Only sets the flag; the drawing happens in OnGUI.
      mLoadingIndicator.drawing = true;
      break;
    case T::StopLoadingScreen:
      mLoadingIndicator.drawing = false;
      break;
    case T::ShowOfferWall:
      // Splits into "OfferWall", "true" and "20": the callback gets "true_20" and the event ends
      // in "_Success".
      Receiver("OfferWall_true_20");
      break;
    case T::MicStatus:
      // Only the exact text "1" means on. Receiver also copies the answer to mIsMicOn, provided a
      // MicStatus callback is waiting.
      Receiver(strData == "1" ? "MicStatus_true" : "MicStatus_false");
      break;
    case T::AlphonsoLink:
      Receiver("AlphonsoLink_true");
      break;
    case T::InitExternalSDK:
      engine::log::info("External SDKs Initialised");
      break;
    // Everything without a case of its own, analytics events and banner requests included. The
    // test is on OnCallBack, so the waiting callback is answered even if this request brought
    // none.
    default:
      if (OnCallBack) {
        engine::log::info("Default Case");
        Receiver("true");
      }
      break;
  }
  return true;
}

void ExternalInterfaceHandler::Initialise() {
  world().input().sleepTimeout = -1;
  // Set before the SendRequest below, whose reply can run a callback; if that callback sends
  // Initialize again, this setup does not start over.
  mIsInitialized = true;
  auto canvas = Canvas();
  if (!canvas) engine::log::info("ExternalInterfaceHandler: no renderer connected; the loading indicator is not drawn");
  // Layout runs without a renderer too and then receives a null canvas along with the screen size.
  mLoadingIndicator.Layout(canvas.get(), world().input().screenWidth(), world().input().screenHeight());
  engine::Prefs& prefs = world().prefs();
  const int stored = prefs.getInt(kLaunchCountKey);
  // Stops at INT_MAX, because adding one more would overflow a signed int, which is undefined.
  mLaunchAdsCount = stored < INT_MAX ? stored + 1 : stored;
  prefs.setInt(kLaunchCountKey, mLaunchAdsCount);
  prefs.save();
  // Falls into the default case of HandleRequest in this base, so the callback of the Initialize
  // request gets its "true" here.
  SendRequest(eEXTERNAL_REQ_TYPE::Hide_Banner_Ads, "", nullptr);
}

// Lets through one request out of a growing number. With the starting factor of 5 the 5th request
// passes, then the 10th after it (15th in all), then the 20th after that (35th in all).
bool ExternalInterfaceHandler::AdvanceRatePacing() {
  ++mRateAppCount;
  // A factor of zero or less turns the prompt off and also keeps the modulo from dividing by zero.
  if (mRateAppFactor <= 0 || mRateAppCount % mRateAppFactor != 0) return false;
  mRateAppCount = 0;
  // Doubling stops once the result would no longer fit an int; from then on the interval stays the
  // same.
  if (mRateAppFactor <= INT_MAX / 2) mRateAppFactor *= 2;
  return true;
}

bool ExternalInterfaceHandler::FullScreenAdAllowed(eEXTERNAL_REQ_TYPE eRequestType) {
  if (mAdsHander) return mAdsHander->IsAdsDisplayAllowed(eRequestType);
  engine::log::info("ExternalInterfaceHandler: no AdsHandler connected; full-screen ad passes unpaced");
  return true;
}

void ExternalInterfaceHandler::ShowPreloadOverlay() {
  if (world().hasPrefab("Preload")) world().instantiate("Preload");
  else engine::log::info("ExternalInterfaceHandler: no \"Preload\" overlay to show");
}

// Turns one reply text into one call of the waiting callback. A rule applies only when prefix and
// pending type agree: "VideoAds_true" gives a Show_Video_Ads callback "true", while a callback of
// another type gets the full text.
void ExternalInterfaceHandler::Receiver(const std::string& status) {
  if (!OnCallBack) return;  // nobody waits: the reply is dropped whole, flags included
  const std::vector<std::string> fields = SplitFields(status);
  // Replies shorter than their rule reads get empty fields; the callback is still consumed once.
  auto field = [&fields](size_t i) { return i < fields.size() ? fields[i] : std::string(); };
  // SplitFields returns at least one field even for "", so front() has something to refer to.
  const std::string& f0 = fields.front();

  // Cleared before the call so the callback may send a new request with a new callback.
  ReceivedCallBack callback = std::move(OnCallBack);
  // A moved-from std::function is left in an unspecified state, so it is emptied explicitly;
  // HasPendingCallBack and the tests in HandleRequest rely on that.
  OnCallBack = nullptr;
  // Type and data are copied because a request sent from inside the callback overwrites the
  // members, while the code below still needs the old values.
  const eEXTERNAL_REQ_TYPE type = mePrevRequestedType;
  const std::string data = mPrevRequestedData;
  using T = eEXTERNAL_REQ_TYPE;

  if (f0 == "GoogleSignIn" && (type == T::SignIn || type == T::SignOut)) {
    // Only a "true" changes the flag, so a failed sign-out leaves the user signed in. It is
    // updated first so that the callback already sees the new state.
    if (field(1) == "true") mIsUserSignedIn = (type == T::SignIn);
    callback(type, data, field(1));
  } else if (f0 == "OfferWall" && type == T::ShowOfferWall) {
    // The amount is joined on again after the split; if it is missing, the callback gets "true_".
    callback(type, data, field(1) + "_" + field(2));
    // No amount at all counts as nothing earned.
    const bool earned = field(1) == "true" && !field(2).empty() && field(2) != "0";
    // "OfferWall_true_0" counts as "_Failed" although the callback was told "true_0".
    SendAnalyticsEvent("Conversion_OfferWall " + data + (earned ? "_Success" : "_Failed"));
  } else if (f0 == "VideoAds" && type == T::Show_Video_Ads) {
    callback(type, data, field(1));
    // With the data "coins" and a "true" reply the event reads "Conversion_VideoAds
    // coins_Success".
    SendAnalyticsEvent("Conversion_" + f0 + " " + data + (field(1) == "true" ? "_Success" : "_Failed"));
  } else if (f0 == "MicStatus" && type == T::MicStatus) {
    mIsMicOn = field(1) == "true";
    callback(type, data, field(1));
  } else {
    // No rule fits, so the callback gets the text unsplit; the plain "true" of the default case
    // arrives this way.
    callback(type, data, status);
  }
}

void ExternalInterfaceHandler::SendAnalyticsEvent(const std::string& text) {
  if (ExternalInterfaceHandler* gateway = Instance())
    gateway->SendRequest(eEXTERNAL_REQ_TYPE::GoogleAnalyticsEvent, text, nullptr);
}

// The parts are joined without escaping: the ad cases with the data "level" send
// "AdImpressions_Interstetial_level".
void ExternalInterfaceHandler::GenericAppEvents(const std::string& p1, const std::string& p2, const std::string& p3) {
  SendRequest(eEXTERNAL_REQ_TYPE::GoogleAnalyticsEvent, p1 + "_" + p2 + "_" + p3, nullptr);
}

void ExternalInterfaceHandler::ExternalBackGroundAds(eEXTERNAL_BackGround_FullAds value) {
  meBackGroundFullAds = value;
  engine::log::info("Background Ads Status : " + ToString(value));
}

void ExternalInterfaceHandler::SetExternalPreferences(const std::string& text) {
  // Text that is not a whole decimal int leaves the previous build type in place.
  if (auto value = ParseInt(text)) meBuildType = static_cast<eEXTERNAL_Build_Type>(*value);
  else engine::log::info(".....Received wrong format for Build Type.......");
}

void ExternalInterfaceHandler::SetDefaultCurrency(const std::string& text) {
  if (auto value = ParseInt(text)) mDefaultCurrencyValue = *value;
  else engine::log::info(".....Received wrong format for default Currency.......");
}

void ExternalInterfaceHandler::SetMainActivityClassName(const std::string& text) { mstrMainActivityClassName = text; }

void ExternalInterfaceHandler::SetMicStatus(const std::string& text) { mIsMicOn = text == "true"; }

void ExternalInterfaceHandler::ScreenShotPath(const std::string& text) { mstrScreenshotPath = text; }

void ExternalInterfaceHandler::SetAlphansoStates(int /*state*/) {}

// Maps a method name, matched exactly and with its case, to the member that handles it. True means
// that the name was known, not that the text was usable: "SetDefaultCurrency" with "abc" logs the
// bad number and still returns true.
bool ExternalInterfaceHandler::DeliverNativeMessage(const std::string& method, const std::string& text) {
  if (method == "Receiver") Receiver(text);
  else if (method == "SetExternalPreferences") SetExternalPreferences(text);
  else if (method == "SetDefaultCurrency") SetDefaultCurrency(text);
  else if (method == "SetMainActivityClassName") SetMainActivityClassName(text);
  else if (method == "SetMicStatus") SetMicStatus(text);
  else if (method == "ScreenShotPath") ScreenShotPath(text);
  else if (method == "SetAlphansoStates") SetAlphansoStates(ParseInt(text).value_or(0));
  else {
    engine::log::info("ExternalInterfaceHandler: no message named " + method);
    return false;
  }
  return true;
}

// Returns before the screen has been read; the routine does that at the end of the frame.
void ExternalInterfaceHandler::CaptureScreenShot() { startRoutine(ReadScreenAtEndOfFrame()); }

// No native side: notifications have nowhere to go.
void ExternalInterfaceHandler::SendNotification(int, int64_t, const std::string&, const std::string&, Color32, bool,
                                                bool, bool, const std::string&, NotificationExecuteMode) {}
void ExternalInterfaceHandler::SendRepeatingNotification(int, int64_t, int64_t, const std::string&,
                                                         const std::string&, Color32, bool, bool, bool,
                                                         const std::string&) {}
void ExternalInterfaceHandler::CancelNotification(int) {}
void ExternalInterfaceHandler::CancelAllNotification() {}

// The local shared pointer keeps the canvas alive for the whole draw; without a renderer the pass
// does nothing.
void ExternalInterfaceHandler::OnGUI() {
  if (auto canvas = Canvas()) mLoadingIndicator.Draw(*canvas, world().time().frameDeltaTime);
}
