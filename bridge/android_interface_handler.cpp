/*
 * Carries the game's requests over to static Java methods. HandleRequest reads the request's text,
 * picks a case and calls a thin wrapper, which packs the arguments in the order the Java method
 * takes them. It answers true for banner requests and for full-screen ads that get past the
 * pacing, false for the rest. Notifications do not pass through HandleRequest but are sent by
 * their own methods. Two jobs run on as routines: the delayed full-screen ad, and the screenshot,
 * which ends by sending a ShareScreen request back through the gateway.
 */
#include "bridge/android_interface_handler.h"

#include "bridge/bridge_text.h"
#include "bridge/game_board.h"
#include "bridge/java_bridge.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/world.h"
#include "engine/render/picture.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <filesystem>
#include <optional>
#include <vector>

using hvjni::JavaArg;
using hvjni::JavaMethodId;

namespace {

void call(JavaMethodId id, std::vector<JavaArg> args) { hvjni::callStatic(id, args); }

// A decimal number as the score texts carry it ("100.05"); anything else gives nothing.
std::optional<float> ParseDecimal(std::string_view text) {
  // front() on an empty view is undefined, so this test must come first.
  if (text.empty()) return std::nullopt;
  // from_chars takes a minus sign but no plus, so "+1.5" is read as "1.5".
  if (text.front() == '+') text.remove_prefix(1);
  float value = 0;
  // from_chars ignores the locale, so the point is the decimal mark on every device. The fixed
  // format takes no exponent: "1e5" stops at the "e" and fails the end check below.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  // The end check refuses trailing text such as "12abc"; isfinite refuses "inf" and "nan", which
  // from_chars reads without an error.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Seconds to milliseconds for the notification class, kept in range: a negative delay fires at
// once, a delay too large for milliseconds waits as long as a long allows.
int64_t Milliseconds(int64_t seconds, const char* what, int id) {
  if (seconds < 0) {
    engine::log::warningf("Notification {}: negative {} ({} s) taken as 0", id, what, seconds);
    return 0;
  }
  // Tested before multiplying, because signed overflow is undefined. The division rounds down to
  // 9223372036854775: that many seconds still fit as milliseconds, one more gets the cap.
  if (seconds > INT64_MAX / 1000) {
    engine::log::warningf("Notification {}: {} of {} s is too long; using the longest there is", id, what, seconds);
    return INT64_MAX;
  }
  return seconds * 1000;
}

using IntWrapper = void (*)(int, int);
using FloatWrapper = void (*)(int, float);

// Score texts: "board_score" or the score alone (board 1); whole numbers go to the int form,
// others to the decimal form. A text that is neither is logged and dropped.
void SendScoreText(const std::string& strData, IntWrapper asInt, FloatWrapper asFloat, const char* what) {
  // "3_250" sends score 250 to board 3, and "100.05" sends the decimal to board 1. With any count
  // of fields but two, the whole text is tried as the score.
  std::vector<std::string> fields = SplitFields(strData);
  int board = 1;
  std::string score = strData;
  if (fields.size() == 2) {
    auto parsed = ParseInt(fields[0]);
    if (!parsed) {
      engine::log::warningf("{}: board \"{}\" is not a number; not sent", what, fields[0]);
      return;
    }
    board = *parsed;
    score = fields[1];
  }
  // The whole form must be tried first: ParseDecimal would take "250" as well and send it to the
  // decimal method.
  if (auto whole = ParseInt(score)) {
    asInt(board, *whole);
  } else if (auto decimal = ParseDecimal(score)) {
    asFloat(board, *decimal);
  } else {
    engine::log::warningf("{}: score \"{}\" is not a number; not sent", what, score);
  }
}

// "title_message"; with anything but exactly one "_" the message is "Content is missing".
std::pair<std::string, std::string> PopUpTexts(const std::string& strData) {
  std::vector<std::string> fields = SplitFields(strData);
  // fields[0] is read unchecked, which relies on SplitFields giving at least one field even for an
  // empty text.
  return {fields[0], fields.size() == 2 ? fields[1] : std::string("Content is missing")};
}

// Takes the step to run as a plain function pointer, since AdsDelay is private and out of reach
// from here. self is a bare pointer, so the handler must outlive the wait.
engine::Routine DelayedFullScreenAd(AndroidInterfaceHandler* self, float seconds, int number,
                                    void (*run)(AndroidInterfaceHandler*, int)) {
  co_await engine::waitSeconds(seconds);
  run(self, number);
}

// The path is taken by value so that it lives in the coroutine frame across the waits; a reference
// could dangle. The canvas is held weakly, so a pending screenshot does not keep it alive.
engine::Routine SaveAndShareScreen(std::string path, std::weak_ptr<BridgeCanvas> weakCanvas) {
  co_await engine::waitEndOfFrame();
  if (path.empty()) {
    engine::log::warning("Screenshot: no path from the native side; nothing saved or shared");
    co_return;
  }
  // Locked only after the wait, as the canvas may have gone by then; from here on it is kept alive
  // for the read.
  auto canvas = weakCanvas.lock();
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  // The signs are tested before the casts, since a negative size would turn into a huge size_t.
  // The buffer must hold three bytes a pixel: 1080 by 1920 needs 6220800. The product is taken in
  // size_t so that it does not overflow an int.
  if (!canvas || !canvas->ReadScreenRGB(width, height, rgb) || width <= 0 || height <= 0 ||
      rgb.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
    engine::log::warning("Screenshot: the screen could not be read; nothing saved or shared");
    co_return;
  }
  {
    // The block around the picture destroys it before the wait below; otherwise it would stay in
    // the coroutine frame until the routine ends.
    engine::render::Picture picture(width, height);
    uint8_t* out = picture.data();
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Widens three bytes a pixel to four with full alpha: pixel 2 is read from bytes 6 to 8 and
    // written to bytes 8 to 11.
    for (size_t i = 0; i < pixels; ++i) {
      out[i * 4 + 0] = rgb[i * 3 + 0];
      out[i * 4 + 1] = rgb[i * 3 + 1];
      out[i * 4 + 2] = rgb[i * 3 + 2];
      out[i * 4 + 3] = 255;
    }
    engine::log::info(path);
    // Written beside the target and moved over it, so the share never reads half a file.
    const std::string partial = path + ".part";
    std::string error;
    std::error_code ec;
    if (!picture.writePng(partial, &error)) {
      engine::log::warningf("Screenshot: {} could not be written: {}", path, error);
      // With an error code remove does not throw, and its result is ignored: the part file may not
      // even exist.
      std::filesystem::remove(partial, ec);
      co_return;
    }
    std::filesystem::rename(partial, path, ec);
    if (ec) {
      // Logged before the removal, which reuses ec and would overwrite the reason.
      engine::log::warningf("Screenshot: {} could not be written: {}", path, ec.message());
      std::filesystem::remove(partial, ec);
      co_return;
    }
  }
  co_await engine::waitSeconds(0.2);
  // Reached only once the file is in place. The gateway is looked up afresh after the waits, and
  // the request comes back to HandleRequest as ShareScreen.
  if (ExternalInterfaceHandler* gateway = ExternalInterfaceHandler::Instance())
    gateway->SendRequest(eEXTERNAL_REQ_TYPE::ShareScreen, "", nullptr);
}

}  // namespace

// Creates nothing itself: the component is added to the host when the factory is called, so this
// has to run before the gateway is made.
void AndroidInterfaceHandler::InstallAsGateway() {
  sGatewayFactory = [](engine::GameObject& host) -> ExternalInterfaceHandler* {
    return host.addComponent<AndroidInterfaceHandler>();
  };
}

bool AndroidInterfaceHandler::HandleRequest(eEXTERNAL_REQ_TYPE eRequestType, const std::string& strData,
                                            bool /*carriesCallBack*/) {
  using T = eEXTERNAL_REQ_TYPE;
  switch (eRequestType) {
    case T::Initialize:
      if (!mIsInitialized) {
        Initialise();  // sends Hide_Banner_Ads first
        _Initialize();
      }
      return false;
    case T::Show_Banner_Top_Ads: _BannerAds(true, true); return true;
    case T::Show_Banner_Bottom_Ads: _BannerAds(true, false); return true;
    case T::Show_FullScreen_Ads: return ShowFullScreenAd(strData);
    // Unlike Show_FullScreen_Ads this asks no pacing and shows no overlay: "2" goes straight to
    // ShowInterstitial with 2. A text that is no number shows nothing but still answers true, as
    // the paced road does.
    case T::Show_DirectFullScreen_Ads:
      if (auto n = ParseInt(strData)) {
        GenericAppEvents("AdImpressions", "Interstetial", strData);
        _FullScreenAds(*n);
      } else {
        engine::log::info("Full Ads Request : Type Missing");
      }
      return true;
    case T::Hide_Banner_Ads: _BannerAds(false, true); return true;
    case T::Show_Video_Ads:
      // A text that is no number still asks for a video, with id 1, so "" and "1" have the same
      // effect and log the same event.
      if (auto n = ParseInt(strData)) {
        GenericAppEvents("Conversion_", "VideoAds " + strData, "_Requested");
        _ShowVideoAds(*n);
      } else {
        GenericAppEvents("Conversion_", "VideoAds 1", "_Requested");
        _ShowVideoAds(1);
      }
      return false;
    case T::Send_Score:
      SendScoreText(strData, static_cast<IntWrapper>(&_SendScore), static_cast<FloatWrapper>(&_SendScore), "Send_Score");
      return false;
    case T::Send_Achievement: {
      // "4_10" goes to IncrementAchievement with id 4 and 10 steps; "4" alone goes to
      // UnlockAchievement.
      std::vector<std::string> fields = SplitFields(strData);
      if (fields.size() == 2) {
        auto id = ParseInt(fields[0]);
        auto steps = ParseInt(fields[1]);
        if (id && steps) _SendAchievement(*id, *steps);
        else engine::log::warningf("Send_Achievement: \"{}\" is not two numbers; not sent", strData);
      } else if (auto id = ParseInt(strData)) {
        _SendAchievement(*id);
      } else {
        engine::log::warningf("Send_Achievement: \"{}\" is not a number; not sent", strData);
      }
      return false;
    }
    case T::Send_Flurry: _SubmitFlurryEvent(strData); return false;
    case T::Show_Score:
      // The game's tournaments board is open: the game service's board would be a second one.
      if (GameBoard::Shown()) {
        engine::log::info("Show_Score: the game's own board is open; the game service's board stays closed");
        return false;
      }
      _ShowScores();
      return false;
    case T::Show_Achievement: _ShowAchievements(); return false;
    case T::RateApplication:
      // Pacing is asked only here; DirectRateApplication skips it and passes true instead of false
      // to Java.
      if (AdvanceRatePacing()) _RateApp(false);
      return false;
    case T::DirectRateApplication: _RateApp(true); return false;
    case T::ShowPopup: {
      auto [title, message] = PopUpTexts(strData);
      _ShowPopUp(title, message, false);
      return false;
    }
    case T::LikeOnFacebook: _LikeOnFaceBook(); return false;
    case T::FollowOnTwitter: _FollowOnTwitter(); return false;
    case T::ShareApp: _ShareApp(); return false;
    case T::MoreGames: _MoreGames(); return false;
    case T::ApplicationQuit: {
      auto [title, message] = PopUpTexts(strData);
      _ShowPopUp(title, message, true);
      return false;
    }
    case T::ShareScreen: _ShareScreen(); return false;
    // The loading screen has no Java call: the two requests only switch the indicator's drawing
    // flag.
    case T::StartLoadingScreen: mLoadingIndicator.drawing = true; return false;
    case T::StopLoadingScreen: mLoadingIndicator.drawing = false; return false;
    case T::GoogleAnalyticsScreen: _AnalyticsScreenLoaded(strData); return false;
    case T::GoogleAnalyticsEvent: _AnalyticsOnEvent(strData); return false;
    case T::ShareScore:
      SendScoreText(strData, static_cast<IntWrapper>(&_ShareScoreFaceBook),
                    static_cast<FloatWrapper>(&_ShareScoreFaceBook), "ShareScore");
      return false;
    case T::SignIn: _SignIn(); return false;
    case T::SignOut: _SignOut(); return false;
    case T::ShowOfferWall:
      // The same fallback as for videos: a text that is no number opens wall 1.
      if (auto n = ParseInt(strData)) {
        _ShowOfferWall(*n);
        GenericAppEvents("Conversion_", "OfferWall " + strData, "_Requested");
      } else {
        _ShowOfferWall(1);
        GenericAppEvents("Conversion_", "OfferWall 1", "_Requested");
      }
      return false;
    // Only the exact text "1" counts as on; "true" or an empty text is sent as off.
    case T::MicStatus: _MicStatus(strData == "1"); return false;
    case T::AlphonsoLink: _AlphonsoLink(); return false;
    // Listed so that these two are accepted silently instead of reaching the warning below.
    case T::sendLiveTileNotify:
    case T::InitExternalSDK: return false;
  }
  engine::log::warningf("AndroidInterfaceHandler: request {} has no Java call", ToString(eRequestType));
  return false;
}

// False means only that the pacing refused. A missing ad type or an ad that is still delayed
// answers true.
bool AndroidInterfaceHandler::ShowFullScreenAd(const std::string& strData) {
  if (!FullScreenAdAllowed(eEXTERNAL_REQ_TYPE::Show_FullScreen_Ads)) return false;
  auto n = ParseInt(strData);
  if (!n) {
    engine::log::info("Full Ads Request : Type Missing");
    return true;
  }
  // Compares the text, not the parsed number, so only the exact text "3" is delayed, and the
  // routine can be given a plain 3.
  if (_AdsDelayRequired && strData == "3") {
    ShowPreloadOverlay();
    // Being written inside a member function, the lambda may call the private AdsDelay; as it
    // captures nothing, it converts to the function pointer the routine takes.
    startRoutine(DelayedFullScreenAd(this, _AdsDelayTime, 3,
                                     [](AndroidInterfaceHandler* self, int number) { self->AdsDelay(number); }));
    return true;
  }
  GenericAppEvents("AdImpressions", "Interstetial", strData);
  _FullScreenAds(*n);
  return true;
}

// The second half of a delayed ad. The impression event is sent here, after the wait, so it goes
// out together with the ad call as on the undelayed road.
void AndroidInterfaceHandler::AdsDelay(int number) {
  GenericAppEvents("AdImpressions", "Interstetial", std::to_string(number));
  _FullScreenAds(number);
}

// The path is copied into the routine now, so a later change of mstrScreenshotPath does not touch
// a screenshot already under way.
void AndroidInterfaceHandler::CaptureScreenShot() { startRoutine(SaveAndShareScreen(mstrScreenshotPath, Canvas())); }

// Alpha is left out. Red 255, green 128, blue 0 gives 16711680 + 32768 + 0 = 16744448.
int AndroidInterfaceHandler::PackColour(Color32 colour) { return colour.r * 65536 + colour.g * 256 + colour.b; }

// The arguments are matched by position, so their order and types must follow the Java method. The
// message is passed twice, and bigIcon is ignored in favour of the two fixed icon names. The
// execute mode travels as its number, so renumbering that enum changes what Java receives. A delay
// of 90 goes out as 90000.
void AndroidInterfaceHandler::SendNotification(int id, int64_t delay, const std::string& title,
                                               const std::string& message, Color32 bgColor, bool sound, bool vibrate,
                                               bool lights, const std::string& /*bigIcon*/,
                                               NotificationExecuteMode executeMode) {
  call(JavaMethodId::SetNotification,
       {JavaArg::i(id), JavaArg::j(Milliseconds(delay, "delay", id)), JavaArg::s(title), JavaArg::s(message),
        JavaArg::s(message), JavaArg::i(sound ? 1 : 0), JavaArg::i(vibrate ? 1 : 0), JavaArg::i(lights ? 1 : 0),
        JavaArg::s("app_icon_l"), JavaArg::s("app_icon_s"), JavaArg::i(PackColour(bgColor)),
        JavaArg::i(static_cast<int>(executeMode)), JavaArg::s(mstrMainActivityClassName)});
}

// Not the same list as SendNotification: the repeat time sits between the second message and the
// sound flag, and no execute mode is sent. Both times go through Milliseconds, so a negative
// repeat time is sent as 0.
void AndroidInterfaceHandler::SendRepeatingNotification(int id, int64_t delay, int64_t timeout,
                                                        const std::string& title, const std::string& message,
                                                        Color32 bgColor, bool sound, bool vibrate, bool lights,
                                                        const std::string& /*bigIcon*/) {
  call(JavaMethodId::SetRepeatingNotification,
       {JavaArg::i(id), JavaArg::j(Milliseconds(delay, "delay", id)), JavaArg::s(title), JavaArg::s(message),
        JavaArg::s(message), JavaArg::j(Milliseconds(timeout, "repeat time", id)), JavaArg::i(sound ? 1 : 0),
        JavaArg::i(vibrate ? 1 : 0), JavaArg::i(lights ? 1 : 0), JavaArg::s("app_icon_l"), JavaArg::s("app_icon_s"),
        JavaArg::i(PackColour(bgColor)), JavaArg::s(mstrMainActivityClassName)});
}

void AndroidInterfaceHandler::CancelNotification(int id) { call(JavaMethodId::CancelNotification, {JavaArg::i(id)}); }

// ---- wrappers ----------------------------------------------------------------------------

void AndroidInterfaceHandler::_Initialize() { call(JavaMethodId::Initialize, {JavaArg::activity()}); }

// Show and hide share one argument list, so hiding sends a position too; HandleRequest passes true
// for it. The activity comes last here as in the other wrappers, while the two scheduling calls
// above end with the activity's class name.
void AndroidInterfaceHandler::_BannerAds(bool isVisible, bool isOnTop) {
  call(isVisible ? JavaMethodId::ShowBanner : JavaMethodId::HideBanner, {JavaArg::z(isOnTop), JavaArg::activity()});
}

void AndroidInterfaceHandler::_FullScreenAds(int adsType) {
  call(JavaMethodId::ShowInterstitial, {JavaArg::i(adsType), JavaArg::activity()});
}

void AndroidInterfaceHandler::_ShowVideoAds(int id) {
  call(JavaMethodId::ShowVideoAds, {JavaArg::i(id), JavaArg::activity()});
}

// The type of the score picks the Java method. Pass an int or a float exactly: a double such as
// 2.5 converts equally well to both, and the call does not compile.
void AndroidInterfaceHandler::_SendScore(int id, int score) {
  call(JavaMethodId::SubmitScoreInt, {JavaArg::i(id), JavaArg::i(score), JavaArg::activity()});
}

void AndroidInterfaceHandler::_SendScore(int id, float score) {
  call(JavaMethodId::SubmitScoreFloat, {JavaArg::i(id), JavaArg::f(score), JavaArg::activity()});
}

void AndroidInterfaceHandler::_SendAchievement(int id) {
  call(JavaMethodId::UnlockAchievement, {JavaArg::i(id), JavaArg::activity()});
}

// The second number makes this an increment; the overload with the id alone unlocks.
void AndroidInterfaceHandler::_SendAchievement(int id, int status) {
  call(JavaMethodId::IncrementAchievement, {JavaArg::i(id), JavaArg::i(status), JavaArg::activity()});
}

void AndroidInterfaceHandler::_ShowScores() { call(JavaMethodId::ShowLeaderBoards, {JavaArg::activity()}); }

void AndroidInterfaceHandler::_ShowAchievements() { call(JavaMethodId::ShowAchievements, {JavaArg::activity()}); }

// The exit popup takes only the activity, so the title and message that ApplicationQuit splits out
// of its text are dropped here.
void AndroidInterfaceHandler::_ShowPopUp(const std::string& title, const std::string& msg, bool isQuitRequested) {
  if (isQuitRequested) call(JavaMethodId::ShowExitPopUp, {JavaArg::activity()});
  else call(JavaMethodId::ShowPopUp, {JavaArg::s(title), JavaArg::s(msg), JavaArg::activity()});
}

void AndroidInterfaceHandler::_RateApp(bool isCallBackRequired) {
  call(JavaMethodId::RateApp, {JavaArg::z(isCallBackRequired), JavaArg::activity()});
}

void AndroidInterfaceHandler::_ShareScreen() { call(JavaMethodId::ShareScreen, {JavaArg::activity()}); }

void AndroidInterfaceHandler::_SubmitFlurryEvent(const std::string& key) {
  call(JavaMethodId::SubmitFlurryEvent, {JavaArg::s(key), JavaArg::activity()});
}

void AndroidInterfaceHandler::_LikeOnFaceBook() { call(JavaMethodId::Like, {JavaArg::activity()}); }
void AndroidInterfaceHandler::_FollowOnTwitter() { call(JavaMethodId::Follow, {JavaArg::activity()}); }
void AndroidInterfaceHandler::_ShareApp() { call(JavaMethodId::ShareGame, {JavaArg::activity()}); }
void AndroidInterfaceHandler::_MoreGames() { call(JavaMethodId::MoreGames, {JavaArg::activity()}); }

void AndroidInterfaceHandler::_ShareScoreFaceBook(int id, int score) {
  call(JavaMethodId::ShareScoreInt, {JavaArg::i(id), JavaArg::i(score), JavaArg::activity()});
}

void AndroidInterfaceHandler::_ShareScoreFaceBook(int id, float pScore) {
  call(JavaMethodId::ShareScoreFloat, {JavaArg::i(id), JavaArg::f(pScore), JavaArg::activity()});
}

// The text goes over whole: unlike scores and achievements it is not split or checked on this
// side.
void AndroidInterfaceHandler::_AnalyticsOnEvent(const std::string& str) {
  call(JavaMethodId::AnalyticsEvent, {JavaArg::s(str), JavaArg::activity()});
}

void AndroidInterfaceHandler::_AnalyticsScreenLoaded(const std::string& str) {
  call(JavaMethodId::AnalyticsScreen, {JavaArg::s(str), JavaArg::activity()});
}

void AndroidInterfaceHandler::_SignIn() { call(JavaMethodId::GameServicesLogin, {JavaArg::activity()}); }
void AndroidInterfaceHandler::_SignOut() { call(JavaMethodId::GameServicesLogout, {JavaArg::activity()}); }

void AndroidInterfaceHandler::_MicStatus(bool pStatus) {
  call(JavaMethodId::MicStatus, {JavaArg::z(pStatus), JavaArg::activity()});
}

void AndroidInterfaceHandler::_AlphonsoLink() { call(JavaMethodId::AlphonsoLinkShare, {JavaArg::activity()}); }

void AndroidInterfaceHandler::_ShowOfferWall(int id) {
  call(JavaMethodId::ShowOfferwall, {JavaArg::i(id), JavaArg::activity()});
}

// The date crosses as text, with no conversion or range check here, unlike the delays that
// SendNotification turns into milliseconds.
void AndroidInterfaceHandler::_LocalNotification(const std::string& date, const std::string& msg, int classId) {
  call(JavaMethodId::LocalNotification, {JavaArg::s(date), JavaArg::s(msg), JavaArg::i(classId), JavaArg::activity()});
}

// Takes no id and always sends true; to cancel a single notification by its id, use
// CancelNotification.
void AndroidInterfaceHandler::_CancelAllLocalNotifications() {
  call(JavaMethodId::CancelLocalNotification, {JavaArg::z(true), JavaArg::activity()});
}
