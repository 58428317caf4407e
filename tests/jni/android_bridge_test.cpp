// The Android gateway against Java doubles on a desktop JVM: each request's Java call and
// arguments, notifications, screenshots, inbound messages, threads, class loaders, and a
// native side that throws or lacks methods.
#include "bridge/android_interface_handler.h"
#include "bridge/game_board.h"
#include "bridge/ads_pacing.h"
#include "bridge/android_platform.h"
#include "bridge/java_bridge.h"
#include "bridge/java_methods.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/native_messages.h"
#include "engine/platform/services.h"
#include "jvm_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using T = eEXTERNAL_REQ_TYPE;
using jnitest::AppLoader;
namespace fs = std::filesystem;

// Created on first use and never deleted, so every test shares one loader and no destructor runs
// against the JVM while the process exits.
AppLoader& appClasses() {
  static AppLoader* loader = new AppLoader(HV_JNI_APP_CLASSES);
  return *loader;
}

// The Java side for BrokenNativeSide, kept for the whole process in the same way. Its classes lack
// some methods, and others throw.
AppLoader& brokenClasses() {
  static AppLoader* loader = new AppLoader(HV_JNI_BROKEN_CLASSES);
  return *loader;
}

// Matches a part of any line the log still keeps. SetUp clears those lines before it boots the
// Java side, so a match may come from the boot as well as from the test body.
bool Logged(const std::string& part) {
  auto lines = engine::log::recent();
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// Gives each test a freshly booted Java side, a World, a preferences database in its own temporary
// folder and the Android gateway. Derived fixtures swap the Java classes by overriding app(),
// which works because SetUp and TearDown run after construction, when virtual calls reach the
// override.
class AndroidBridge : public ::testing::Test {
 protected:
  // The order matters: the log is emptied before the boot so that what the boot reports can still
  // be checked, and the gateway is fetched last, once the world and its preferences exist.
  void SetUp() override {
    engine::log::setEchoToStderr(false);
    engine::log::clearRecent();
    engine::platform::clearNativeMessages();
    // The pacing factory and the canvas are static, so whatever an earlier test left there would
    // otherwise carry over into this one.
    ExternalInterfaceHandler::sAdsPacingFactory = nullptr;
    ExternalInterfaceHandler::SetCanvas({});
    app().boot();
    app().setCurrentActivity("main");
    // Throws away the calls recorded so far, so the first Send of a test answers only its own.
    app().takeCalls();
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/hv-jni-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    world_ = std::make_unique<engine::World>();
    ASSERT_TRUE(world_->prefs().open((dir_ / "prefs.sqlite").string()));
    AndroidInterfaceHandler::InstallAsGateway();
    gateway_ = ExternalInterfaceHandler::Instance();
    // Instance() answers a base pointer; the cast proves that the installed Android gateway is
    // behind it before any test relies on that.
    ASSERT_NE(dynamic_cast<AndroidInterfaceHandler*>(gateway_), nullptr);
  }
  void TearDown() override {
    // The world goes first, since it holds the preferences database open inside the folder that is
    // removed below.
    world_.reset();
    ExternalInterfaceHandler::sGatewayFactory = nullptr;
    ExternalInterfaceHandler::SetCanvas({});
    // A pending Java exception fails the test that caused it and is then cleared, because most JNI
    // calls may not be made while one is pending and the next test would suffer for it.
    EXPECT_FALSE(jnitest::env()->ExceptionCheck()) << "a Java exception was left pending";
    jnitest::env()->ExceptionClear();
    // A VM line containing WARNING fails the test even when every expectation in its body held.
    for (const std::string& line : jnitest::takeVmOutput())
      EXPECT_EQ(line.find("WARNING"), std::string::npos) << "the VM said: " << line;
    // With an error code, remove_all reports a failure instead of throwing out of TearDown, and
    // the code is ignored.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Every use of the Java side in this fixture goes through here, so one override moves SetUp,
  // Send and TearDown to other classes together.
  virtual AppLoader& app() { return appClasses(); }

  // Sends one request; answers the Java calls it made, one per line.
  std::string Send(T type, const std::string& data, bool* result = nullptr) {
    // The return value is the gateway's own answer. The Java calls come from the record, which
    // takeCalls empties, so calls made since the last take but before this Send would show up in
    // its answer too.
    bool r = gateway_->SendRequest(type, data, nullptr);
    if (result) *result = r;
    return app().takeCalls();
  }
  // Advances the world in frames of 0.02 s. The small slack absorbs the rounding error of the
  // repeated additions, which could otherwise add a frame: Step(0.1f) runs exactly five.
  void Step(float seconds) {
    for (float t = 0; t < seconds - 1e-6f; t += 0.02f) world_->step(0.02f);
  }

  // Holds the preferences database and the files a test writes; removed with all its contents in
  // TearDown.
  fs::path dir_;
  std::unique_ptr<engine::World> world_;
  // Not owned here. A test that rebuilds the world must fetch it again from Instance().
  ExternalInterfaceHandler* gateway_ = nullptr;
};

// Walks the glue's own tables, so an entry added there is covered without a change here. The name
// and signature are printed for an entry that cannot be found.
TEST_F(AndroidBridge, EveryMethodOfTheTableIsFoundWithItsSignature) {
  for (const hvjni::JavaClassInfo& c : hvjni::kJavaClasses) EXPECT_TRUE(hvjni::hasClass(c.id)) << c.name;
  for (const hvjni::JavaMethodInfo& m : hvjni::kJavaMethods) EXPECT_TRUE(hvjni::hasMethod(m.id)) << m.name << m.signature;
  // The boot reports a method it cannot find as "missing", so this also covers what was logged
  // during SetUp.
  EXPECT_FALSE(Logged("missing"));
}

// The exact string fixes the order of the two calls. The second request must answer an empty
// string, which shows that the banner is not hidden again either.
TEST_F(AndroidBridge, InitializeHidesTheBannerFirstAndReachesJavaOnce) {
  EXPECT_EQ(Send(T::Initialize, ""), "hideBanner(true,activity)\ninitialize(activity)");
  EXPECT_EQ(Send(T::Initialize, ""), "");
  EXPECT_TRUE(ExternalInterfaceHandler::mIsInitialized);
}

// The result is what SendRequest returns and does not tell whether Java was called: Send_Score
// "2_100" makes its call and returns false, while Show_FullScreen_Ads "two" makes none and returns
// true.
struct RequestCase {
  T type;
  const char* data;
  const char* calls;  // the Java calls, one per line
  bool result;
};

// Scores are split at the underscore: "2_100" is board 2 with 100, and a bare "100" goes to board
// 1. A decimal point picks the float form, so "100.05" becomes submitScore(1,100.05f). A part that
// is empty, not a number or one too many stops the call. MicStatus takes only "1" as on, so "true"
// arrives as false. All rows run through one gateway, one after the other.
TEST_F(AndroidBridge, EachRequestMakesItsJavaCall) {
  const RequestCase cases[] = {
      {T::Show_Banner_Top_Ads, "", "showBanner(true,activity)", true},
      {T::Show_Banner_Bottom_Ads, "", "showBanner(false,activity)", true},
      {T::Hide_Banner_Ads, "", "hideBanner(true,activity)", true},
      {T::Show_FullScreen_Ads, "2",
       "analyticsEvent(\"AdImpressions_Interstetial_2\",activity)\nshowIntrestitial(2,activity)", true},
      {T::Show_FullScreen_Ads, "two", "", true},
      {T::Show_DirectFullScreen_Ads, "3",
       "analyticsEvent(\"AdImpressions_Interstetial_3\",activity)\nshowIntrestitial(3,activity)", true},
      {T::Show_DirectFullScreen_Ads, "", "", true},
      {T::Show_Video_Ads, "", "analyticsEvent(\"Conversion__VideoAds 1__Requested\",activity)\nshowVideoAds(1,activity)",
       false},
      {T::Show_Video_Ads, "4", "analyticsEvent(\"Conversion__VideoAds 4__Requested\",activity)\nshowVideoAds(4,activity)",
       false},
      {T::Send_Score, "2_100", "submitScore(2,100,activity)", false},
      {T::Send_Score, "100.05", "submitScore(1,100.05f,activity)", false},
      {T::Send_Score, "100", "submitScore(1,100,activity)", false},
      {T::Send_Score, "1_2.5", "submitScore(1,2.5f,activity)", false},
      {T::Send_Score, "best", "", false},
      {T::Send_Score, "x_100", "", false},
      {T::Send_Score, "1_", "", false},
      {T::Send_Score, "1_2_3", "", false},
      {T::Send_Achievement, "1_80", "incrementAchievement(1,80,activity)", false},
      {T::Send_Achievement, "7", "unlockAchievement(7,activity)", false},
      {T::Send_Achievement, "seven", "", false},
      {T::Send_Achievement, "1_eighty", "", false},
      {T::Send_Flurry, "LevelUp", "submitFlurryEvent(\"LevelUp\",activity)", false},
      {T::Show_Score, "", "showLeaderBoards(activity)", false},
      {T::Show_Achievement, "", "showAchievements(activity)", false},
      {T::DirectRateApplication, "", "rateApp(true,activity)", false},
      {T::ShowPopup, "Hello_World", "showPopUp(\"Hello\",\"World\",activity)", false},
      {T::ShowPopup, "Best_Score_Ever", "showPopUp(\"Best\",\"Content is missing\",activity)", false},
      {T::ShowPopup, "", "showPopUp(\"\",\"Content is missing\",activity)", false},
      {T::LikeOnFacebook, "", "like(activity)", false},
      {T::FollowOnTwitter, "", "follow(activity)", false},
      {T::ShareApp, "", "shareGame(activity)", false},
      {T::MoreGames, "", "moreGames(activity)", false},
      {T::ApplicationQuit, "Quit_Really?", "showExitPopUp(activity)", false},
      {T::ShareScreen, "", "shareScreen(activity)", false},
      {T::StartLoadingScreen, "", "", false},
      {T::StopLoadingScreen, "", "", false},
      {T::GoogleAnalyticsScreen, "HomeScreen", "analyticsScreen(\"HomeScreen\",activity)", false},
      {T::GoogleAnalyticsEvent, "Tap", "analyticsEvent(\"Tap\",activity)", false},
      {T::ShareScore, "2_100", "shareScore(2,100,activity)", false},
      {T::ShareScore, "100.05", "shareScore(1,100.05f,activity)", false},
      {T::SignIn, "", "gameServicesLogin(activity)", false},
      {T::SignOut, "", "gameServicesLogout(activity)", false},
      {T::ShowOfferWall, "", "showOfferwall(1,activity)\nanalyticsEvent(\"Conversion__OfferWall 1__Requested\",activity)",
       false},
      {T::ShowOfferWall, "2", "showOfferwall(2,activity)\nanalyticsEvent(\"Conversion__OfferWall 2__Requested\",activity)",
       false},
      {T::MicStatus, "1", "micStatus(true,activity)", false},
      {T::MicStatus, "true", "micStatus(false,activity)", false},
      {T::AlphonsoLink, "", "AlphonsoLinkShare(activity)", false},
      {T::sendLiveTileNotify, "", "", false},
      {T::InitExternalSDK, "", "", false},
  };
  for (const RequestCase& c : cases) {
    SCOPED_TRACE(ToString(c.type) + " \"" + c.data + "\"");
    // Starts as the opposite of the expected value, so the check below passes only if Send really
    // stored an answer.
    bool result = !c.result;
    EXPECT_EQ(Send(c.type, c.data, &result), c.calls);
    EXPECT_EQ(result, c.result);
  }
  // A request dropped for bad data makes no Java call, so the log is the only place where it can
  // be noticed.
  EXPECT_TRUE(Logged("Full Ads Request : Type Missing"));
  EXPECT_TRUE(Logged("Send_Score: score \"best\" is not a number; not sent"));
}

// These static wrappers are called directly, past SendRequest, so the table of requests above does
// not cover them.
TEST_F(AndroidBridge, WrappersNoRequestUsesStillReachJava) {
  AndroidInterfaceHandler::_LocalNotification("2026-12-24 10:00", "Come back", 3);
  AndroidInterfaceHandler::_CancelAllLocalNotifications();
  EXPECT_EQ(app().takeCalls(),
            "localNotification(\"2026-12-24 10:00\",\"Come back\",3,activity)\ncancellocalNotification(true,activity)");
}

// Stands in for the pacing rules and ignores the request type. The switch is static so that the
// test can flip it without a pointer to the component, which the factory creates and the game
// object owns.
struct RefusingPacing : AdsPacing {
  bool IsAdsDisplayAllowed(eEXTERNAL_REQ_TYPE) override { return allow; }
  static inline bool allow = true;
};

TEST_F(AndroidBridge, PacedFullScreenAdsAskThePacingAndMayWaitForTheOverlay) {
  // The gateway from SetUp was made while no pacing factory was set. The world is dropped and
  // built again so that Instance() makes a new gateway with the factory in place.
  world_.reset();
  ExternalInterfaceHandler::sAdsPacingFactory = [](engine::GameObject& host) -> AdsPacing* {
    return host.addComponent<RefusingPacing>();
  };
  world_ = std::make_unique<engine::World>();
  ASSERT_TRUE(world_->prefs().open((dir_ / "prefs2.sqlite").string()));
  gateway_ = ExternalInterfaceHandler::Instance();
  // The pacing component exists by now, so the static factory is cleared at once and no later
  // gateway picks it up.
  ExternalInterfaceHandler::sAdsPacingFactory = nullptr;

  // A refusal returns false and must also hold back the analytics event, or an impression would be
  // counted for an ad that was never requested.
  RefusingPacing::allow = false;
  bool result = true;
  EXPECT_EQ(Send(T::Show_FullScreen_Ads, "2", &result), "");
  EXPECT_FALSE(result);
  RefusingPacing::allow = true;
  // From here the pacing allows every ad, so only the overlay delay of half a second decides when
  // a call goes out.
  gateway_->_AdsDelayRequired = true;
  gateway_->_AdsDelayTime = 0.5f;
  // Only placement 3 waits behind the overlay; the others go at once.
  EXPECT_EQ(Send(T::Show_FullScreen_Ads, "2", &result),
            "analyticsEvent(\"AdImpressions_Interstetial_2\",activity)\nshowIntrestitial(2,activity)");
  EXPECT_EQ(Send(T::Show_FullScreen_Ads, "3", &result), "");
  // True means the ad was accepted, not shown: Java has not been called yet.
  EXPECT_TRUE(result);
  // After 0.4 s the delay of 0.5 s is still running; 0.2 s more takes it past the end. The
  // analytics event waits together with the ad.
  Step(0.4f);
  EXPECT_EQ(app().takeCalls(), "");
  Step(0.2f);
  EXPECT_EQ(app().takeCalls(), "analyticsEvent(\"AdImpressions_Interstetial_3\",activity)\nshowIntrestitial(3,activity)");
}

// The five answers are joined, so the check holds when exactly one of the requests reached Java.
// The flag is false here, where DirectRateApplication passes true.
TEST_F(AndroidBridge, RatePromptReachesJavaOnTheFifthRequest) {
  std::string calls;
  for (int i = 1; i <= 5; ++i) calls += Send(T::RateApplication, "");
  EXPECT_EQ(calls, "rateApp(false,activity)");
}

// The record prints any non-null activity as "activity", so it is the null in the middle that
// proves the value is not cached. A call without an activity is still made, and a log line tells
// of it.
TEST_F(AndroidBridge, TheActivityIsReadAtEveryCall) {
  EXPECT_EQ(Send(T::Show_Score, ""), "showLeaderBoards(activity)");
  app().setCurrentActivity(nullptr);
  EXPECT_EQ(Send(T::Show_Score, ""), "showLeaderBoards(null)");
  EXPECT_TRUE(Logged("no current activity"));
  app().setCurrentActivity("resumed");
  EXPECT_EQ(Send(T::Show_Score, ""), "showLeaderBoards(activity)");
}

// A trophy button that opened the game's tournaments board still sends Show_Score; the game
// service's own board then stays closed, so one board shows. Without the game's board it opens.
TEST_F(AndroidBridge, TheGameServicesBoardStaysClosedWhileTheGamesOwnBoardIsOpen) {
  struct Case {
    bool gameBoard;
    const char* calls;
  };
  for (const Case& c : {Case{true, ""}, Case{false, "showLeaderBoards(activity)"}}) {
    SCOPED_TRACE(c.gameBoard);
    {
      // The flag lasts as long as this object, so the inner braces end it before the check that no
      // board is shown any more.
      GameBoard::ShownScope scope(c.gameBoard);
      EXPECT_EQ(Send(T::Show_Score, ""), c.calls);
    }
    EXPECT_FALSE(GameBoard::Shown());
  }
  EXPECT_TRUE(Logged("the game's own board is open"));
  // The achievements are not the leaderboard: they open either way.
  GameBoard::ShownScope scope(true);
  EXPECT_EQ(Send(T::Show_Achievement, ""), "showAchievements(activity)");
}

// Covers the way back: a reply waits in the native message queue, and delivering it runs the
// callback given to SendRequest. The callbacks hold a reference to the local vector, so each reply
// must be delivered before the test returns.
TEST_F(AndroidBridge, RepliesFromJavaAreQueuedAndDeliveredOnTheMainThread) {
  std::vector<std::string> statuses;
  gateway_->SendRequest(T::Show_Video_Ads, "",
                        [&](T, const std::string&, const std::string& status) { statuses.push_back(status); });
  app().takeCalls();
  // The double answered inside the call; nothing reaches the game until the main thread takes it.
  EXPECT_TRUE(statuses.empty());
  EXPECT_EQ(engine::platform::queuedNativeMessages(), 1u);
  EXPECT_EQ(engine::platform::deliverNativeMessages(), 1u);
  EXPECT_EQ(statuses, std::vector<std::string>{"true"});

  gateway_->SendRequest(T::SignIn, "", [&](T, const std::string&, const std::string& status) { statuses.push_back(status); });
  engine::platform::deliverNativeMessages();
  // The sign-in reply does two things: it updates the gateway's own state and reaches the
  // callback.
  EXPECT_TRUE(gateway_->IsUserSignedIn());
  EXPECT_EQ(statuses.back(), "true");
}

// Here nothing was requested first: the messages name the gateway and one of its methods, and the
// text is the argument. They are sent on a Java thread and take effect only at delivery.
TEST_F(AndroidBridge, ConfigurationMessagesFromAJavaThreadReachTheGateway) {
  auto send = [&](const char* object, const char* method, const char16_t* text) {
    std::vector<jvalue> args(3);
    // Each char is widened to one UTF-16 unit, which is right only for ASCII; that is enough for
    // object and method names.
    args[0].l = jnitest::newString(std::u16string(object, object + std::strlen(object)));
    args[1].l = jnitest::newString(std::u16string(method, method + std::strlen(method)));
    args[2].l = jnitest::newString(text);
    app().callCallsStatic("sendFromThread", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", args);
    // This code never returns to a Java caller that would free the local references, so they are
    // released by hand.
    for (jvalue& v : args) jnitest::env()->DeleteLocalRef(v.l);
  };
  // The path has a two-byte character and one beyond U+FFFF, which Java holds as a surrogate pair.
  // The pair must come out as the single four-byte sequence F0 9F 8F 80, not as two halves.
  send("ExternalInterfaceHandler", "ScreenShotPath", u"/data/shot \u00e9\U0001F3C0.png");
  send("ExternalInterfaceHandler", "SetExternalPreferences", u"3");
  send("ExternalInterfaceHandler", "SetMainActivityClassName", u"com.tolvric.hoopvane.HoopvaneActivity");
  // All three must be in the queue already, so each sendFromThread call has to finish its sending
  // before it returns.
  EXPECT_EQ(engine::platform::deliverNativeMessages(), 3u);
  EXPECT_EQ(gateway_->ScreenshotPath(), "/data/shot \xC3\xA9\xF0\x9F\x8F\x80.png");
  EXPECT_EQ(gateway_->BuildType(), eEXTERNAL_Build_Type::CustomWithQuit);
  EXPECT_EQ(ExternalInterfaceHandler::mstrMainActivityClassName, "com.tolvric.hoopvane.HoopvaneActivity");
}

// Calls sendMessage through plain JNI, because null arguments and malformed text are the point
// here. No bad message may raise an exception in the Java caller.
TEST_F(AndroidBridge, BadInboundMessagesAreLoggedAndDropped) {
  JNIEnv* env = jnitest::env();
  jclass activity = app().find("com.tolvric.hoopvane.HoopvaneActivity");
  jmethodID sendMessage = env->GetStaticMethodID(activity, "sendMessage",
                                                 "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
  ASSERT_NE(sendMessage, nullptr);
  auto send = [&](jstring object, jstring method, jstring text) {
    env->CallStaticVoidMethod(activity, sendMessage, object, method, text);
    EXPECT_FALSE(env->ExceptionCheck());
  };
  jstring gatewayName = env->NewStringUTF("ExternalInterfaceHandler");
  jstring receiver = env->NewStringUTF("Receiver");
  jstring path = env->NewStringUTF("ScreenShotPath");
  jstring empty = env->NewStringUTF("");
  jclass calls = app().find("hvtest.Calls");
  jmethodID longText = env->GetStaticMethodID(calls, "longText", "(I)Ljava/lang/String;");
  ASSERT_NE(longText, nullptr);
  // One character over the limit, the shortest text that must be refused.
  jstring huge = static_cast<jstring>(
      env->CallStaticObjectMethod(calls, longText, static_cast<jint>(engine::platform::kMaxNativeMessageText + 1)));
  ASSERT_FALSE(env->ExceptionCheck());
  jmethodID loneSurrogate = env->GetStaticMethodID(calls, "loneSurrogate", "()Ljava/lang/String;");
  ASSERT_NE(loneSurrogate, nullptr);
  jstring lone = static_cast<jstring>(env->CallStaticObjectMethod(calls, loneSurrogate));
  ASSERT_FALSE(env->ExceptionCheck());
  jstring nobody = env->NewStringUTF("NoSuchObject");
  jstring noMethod = env->NewStringUTF("NoSuchMethod");

  send(nobody, receiver, empty);         // unknown object
  send(gatewayName, noMethod, empty);    // unknown method
  send(nullptr, receiver, empty);        // no object at all
  send(gatewayName, nullptr, empty);     // no method
  send(gatewayName, path, huge);         // too long: dropped before the queue
  send(gatewayName, path, lone);         // a lone surrogate becomes U+FFFD
  send(gatewayName, receiver, nullptr);  // a null text is an empty one
  // Of the seven messages, the null object, the null method and the long text are refused on
  // arrival, which leaves four. Unknown names are noticed only at delivery, where two more are
  // dropped and two reach the gateway.
  EXPECT_EQ(engine::platform::queuedNativeMessages(), 4u);
  EXPECT_EQ(engine::platform::deliverNativeMessages(), 2u);
  // The literal is split before the b because a hex escape would otherwise take it in as another
  // digit.
  EXPECT_EQ(gateway_->ScreenshotPath(), "a\xEF\xBF\xBD" "b");
  EXPECT_TRUE(Logged("no object of that name listens"));
  EXPECT_TRUE(Logged("no such method"));
  EXPECT_TRUE(Logged("text too long"));
  EXPECT_TRUE(Logged("without a usable object and method name"));
  for (jstring s : {gatewayName, receiver, path, empty, huge, lone, nobody, noMethod}) env->DeleteLocalRef(s);
}

TEST_F(AndroidBridge, NotificationsArePackedForTheNotificationClass) {
  ExternalInterfaceHandler::mstrMainActivityClassName = "com.tolvric.hoopvane.HoopvaneActivity";
  // Seconds become milliseconds, so 90 arrives as 90000L, and the flags as 1 or 0. The colour is
  // packed as red, green, blue without alpha: 0x123456 is 1193046. The message is passed twice,
  // and the icon names are app_icon_l and app_icon_s whatever icon was given.
  gateway_->SendNotification(7, 90, "Bonus", "Your coins are ready", Color32{0x12, 0x34, 0x56, 0x80}, true, false, true,
                             "big_icon", NotificationExecuteMode::ExactAndAllowWhileIdle);
  EXPECT_EQ(app().takeCalls(),
            "SetNotification(7,90000L,\"Bonus\",\"Your coins are ready\",\"Your coins are ready\",1,0,1,"
            "\"app_icon_l\",\"app_icon_s\",1193046,2,\"com.tolvric.hoopvane.HoopvaneActivity\")");
  // The period is converted like the delay, 3600 s to 3600000L, and follows the texts. This form
  // has no execute mode.
  gateway_->SendRepeatingNotification(8, 60, 3600, "Daily", "Spin the wheel", Color32{255, 255, 255, 255}, false, true,
                                      false, "");
  EXPECT_EQ(app().takeCalls(),
            "SetRepeatingNotification(8,60000L,\"Daily\",\"Spin the wheel\",\"Spin the wheel\",3600000L,0,1,0,"
            "\"app_icon_l\",\"app_icon_s\",16777215,\"com.tolvric.hoopvane.HoopvaneActivity\")");
  gateway_->CancelNotification(7);
  EXPECT_EQ(app().takeCalls(), "CancelNotification(7)");
  gateway_->CancelAllNotification();  // never does anything
  EXPECT_EQ(app().takeCalls(), "");
}

TEST_F(AndroidBridge, NotificationsWithOddTimesOrIdsAreKeptInRange) {
  ExternalInterfaceHandler::mstrMainActivityClassName = "";
  // A negative delay is raised to 0 and logged, while the id passes through unchanged even at the
  // limits of int.
  gateway_->SendNotification(INT_MAX, -5, "", "", Color32{}, false, false, false, "", NotificationExecuteMode::Inexact);
  EXPECT_EQ(app().takeCalls(), "SetNotification(2147483647,0L,\"\",\"\",\"\",0,0,0,\"app_icon_l\",\"app_icon_s\",0,0,\"\")");
  EXPECT_TRUE(Logged("negative delay"));
  // INT64_MAX seconds times 1000 would overflow, so the delay stops at the largest 64-bit value.
  // The negative period becomes 0.
  gateway_->SendRepeatingNotification(INT_MIN, INT64_MAX, -1, "t", "m", Color32{}, true, true, true, "");
  EXPECT_EQ(app().takeCalls(),
            "SetRepeatingNotification(-2147483648,9223372036854775807L,\"t\",\"m\",\"m\",0L,1,1,1,\"app_icon_l\","
            "\"app_icon_s\",0,\"\")");
  gateway_->CancelNotification(INT_MIN);
  EXPECT_EQ(app().takeCalls(), "CancelNotification(-2147483648)");
}

// Only the screen read does anything here; the drawing methods are empty because the screenshot
// tests do not need them. The counter shows when, and whether, the gateway asked for pixels.
class FakeCanvas : public BridgeCanvas {
 public:
  std::optional<GuiTexture> LoadBuiltinTexture(const std::string&) override { return std::nullopt; }
  void DrawTexture(const GuiRect&, const GuiTexture&) override {}
  void RotateAroundPivot(float, engine::Vec2) override {}
  bool ReadScreenRGB(int& width, int& height, std::vector<uint8_t>& pixels) override {
    ++reads;
    width = 3;
    height = 2;
    // Three bytes a pixel with no padding between rows, so 3 by 2 pixels give 18 bytes.
    pixels.assign(static_cast<size_t>(width * height * 3), 0);
    pixels[0] = 255;  // the top-left pixel red
    return true;
  }
  int reads = 0;
};

TEST_F(AndroidBridge, ScreenshotIsSavedAtTheEndOfTheFrameAndSharedAFifthOfASecondLater) {
  // The test keeps its own share of the canvas so that it can still read the counter after handing
  // it to the gateway.
  auto canvas = std::make_shared<FakeCanvas>();
  ExternalInterfaceHandler::SetCanvas(canvas);
  const std::string path = (dir_ / "shot.png").string();
  { std::ofstream(path) << "an older file"; }
  // Called directly here, as the message from Java would do it. It must come before the capture,
  // which needs a path. An older file already stands there and has to be replaced.
  gateway_->ScreenShotPath(path);
  gateway_->CaptureScreenShot();
  EXPECT_EQ(canvas->reads, 0);  // not before the frame has been drawn
  world_->step(0.02f);
  EXPECT_EQ(canvas->reads, 1);
  std::ifstream png(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(png)), std::istreambuf_iterator<char>());
  // The header fields read below end at byte 23: an 8-byte signature, 4 bytes of chunk length, 4
  // of chunk type, then width and height of 4 bytes each. Both are big-endian, so the last byte
  // holds a small value.
  ASSERT_GE(bytes.size(), 24u);
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(static_cast<unsigned char>(bytes[19]), 3u);  // width in the header
  EXPECT_EQ(static_cast<unsigned char>(bytes[23]), 2u);  // height
  // No partly written file may be left beside the finished one.
  EXPECT_FALSE(fs::exists(path + ".part"));
  // Seven frames after the capture make 0.14 s, still short of a fifth of a second; five more make
  // 0.24 s, and the share has gone out.
  Step(0.14f);
  EXPECT_EQ(app().takeCalls(), "");
  Step(0.1f);
  EXPECT_EQ(app().takeCalls(), "shareScreen(activity)");
  EXPECT_TRUE(Logged(path));
}

TEST_F(AndroidBridge, ScreenshotWithoutAPathIsRefused) {
  auto canvas = std::make_shared<FakeCanvas>();
  ExternalInterfaceHandler::SetCanvas(canvas);
  gateway_->CaptureScreenShot();
  // Long enough for the frame to end and the sharing delay to pass, so a late read or call would
  // be seen.
  Step(0.5f);
  EXPECT_EQ(canvas->reads, 0);
  EXPECT_EQ(app().takeCalls(), "");
  EXPECT_TRUE(Logged("Screenshot: no path from the native side"));
}

TEST_F(AndroidBridge, ScreenshotThatCannotBeWrittenIsLoggedAndNotShared) {
  auto canvas = std::make_shared<FakeCanvas>();
  ExternalInterfaceHandler::SetCanvas(canvas);
  { std::ofstream(dir_ / "plain-file") << "not a folder"; }
  // The parent of the target is an ordinary file, so the write fails for any user, even one with
  // full rights. The pixels are still read once, but no share follows.
  gateway_->ScreenShotPath((dir_ / "plain-file" / "shot.png").string());
  gateway_->CaptureScreenShot();
  Step(0.5f);
  EXPECT_EQ(app().takeCalls(), "");
  EXPECT_EQ(canvas->reads, 1);
  EXPECT_TRUE(Logged("could not be written"));
}

TEST_F(AndroidBridge, AppHelpersReachJava) {
  EXPECT_TRUE(android_platform::OpenUrl("https://example.org/page?a=1&b=2"));
  // The empty address is still passed on to Java, as the recorded calls show; false is only the
  // answer.
  EXPECT_FALSE(android_platform::OpenUrl(""));
  EXPECT_TRUE(android_platform::SetClipboardText("CODE-42 \xE2\x9C\x93"));
  // The text goes to Java and comes back, so this checks the conversion in both directions with a
  // three-byte character.
  EXPECT_EQ(android_platform::ClipboardText(), "CODE-42 \xE2\x9C\x93");
  android_platform::ShareText("Install Hoopvane now");
  EXPECT_TRUE(android_platform::OpenStorePage("com.orbek.crypto.wallet"));
  EXPECT_TRUE(android_platform::IsPackageInstalled("com.orbek.crypto.wallet"));
  // Changes what the Java double answers and not the glue, so both answers of isPackageInstalled
  // are seen; it is set back before the next call.
  app().setStaticBool("walletInstalled", false);
  EXPECT_FALSE(android_platform::IsPackageInstalled("com.orbek.crypto.wallet"));
  app().setStaticBool("walletInstalled", true);
  // Unlike the other helpers, the wallet launcher takes the activity as its first argument.
  EXPECT_TRUE(android_platform::LaunchWallet("25", "KVT", "key-from-settings", "com.orbek.crypto.wallet"));
  EXPECT_EQ(app().takeCalls(),
            "openUrl(\"https://example.org/page?a=1&b=2\",activity)\nopenUrl(\"\",activity)\n"
            "setClipboardText(\"CODE-42 \xE2\x9C\x93\",activity)\nclipboardText(activity)\n"
            "shareText(\"Install Hoopvane now\",\"Share via\",activity)\n"
            "openStorePage(\"com.orbek.crypto.wallet\",activity)\n"
            "isPackageInstalled(\"com.orbek.crypto.wallet\",activity)\n"
            "isPackageInstalled(\"com.orbek.crypto.wallet\",activity)\n"
            "Call(activity,\"25\",\"KVT\",\"key-from-settings\",\"com.orbek.crypto.wallet\")");
}

TEST_F(AndroidBridge, TheEnginesPlatformServicesGoThroughJava) {
  // The services are shared by the whole engine, so the earlier set is kept and put back before
  // the recorded calls are checked. A failed EXPECT does not leave the function, so the restore is
  // reached.
  auto saved = engine::platform::platformServices();
  android_platform::InstallPlatformServices();
  EXPECT_TRUE(engine::platform::openInBrowser("https://example.org/"));
  EXPECT_TRUE(engine::platform::copyToClipboard("REF-1"));
  EXPECT_EQ(engine::platform::pasteFromClipboard(), "REF-1");
  EXPECT_TRUE(engine::platform::shareText("Referral code: REF-1"));
  EXPECT_TRUE(engine::platform::isAppInstalled("com.orbek.crypto.wallet"));
  EXPECT_TRUE(engine::platform::openStorePage("com.orbek.crypto.wallet"));
  engine::platform::setPlatformServices(saved);
  EXPECT_EQ(app().takeCalls(),
            "openUrl(\"https://example.org/\",activity)\nsetClipboardText(\"REF-1\",activity)\nclipboardText(activity)\n"
            "shareText(\"Referral code: REF-1\",\"Share via\",activity)\n"
            "isPackageInstalled(\"com.orbek.crypto.wallet\",activity)\nopenStorePage(\"com.orbek.crypto.wallet\",activity)");
}

TEST_F(AndroidBridge, TextsKeepEveryCharacterOnTheWayToJava) {
  const std::string title = "Caf\xC3\xA9 \xF0\x9F\x8F\x80";
  EXPECT_EQ(Send(T::GoogleAnalyticsScreen, title), "analyticsScreen(\"" + title + "\",activity)");
  // Bytes that are not UTF-8 arrive as replacement characters, never as a broken Java string.
  EXPECT_EQ(Send(T::GoogleAnalyticsScreen, std::string("a\xFF" "b\xC0\x80", 5)),
            "analyticsScreen(\"a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD\",activity)");
  // Both lengths are given because a plain literal would end at the NUL: 6 bytes go in and 34 are
  // expected back, with the NUL still inside.
  EXPECT_EQ(Send(T::GoogleAnalyticsScreen, std::string("nul\0in", 6)), std::string("analyticsScreen(\"nul\0in\",activity)", 34));
}

// On a natively attached thread FindClass asks the system class loader, which does not know the
// app's classes. The glue therefore has to work from references it took when the Java side was
// booted.
TEST_F(AndroidBridge, CallsFromASecondThreadUseTheReferencesTakenAtLoad) {
  std::string foundThere = "unset";
  std::thread worker([&] {
    JNIEnv* env = nullptr;
    JavaVM* vm = jnitest::vm();
    // A JNIEnv belongs to one thread, so the worker must attach and get its own. A failed ASSERT
    // here leaves only the lambda, not the test.
    ASSERT_EQ(vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr), JNI_OK);
    // The system class loader does not see the app's classes from here...
    jclass direct = env->FindClass("com/quenmoor/vessaandroid/JarClass");
    foundThere = direct ? "found" : "not found";
    // The failed lookup leaves an exception pending, which must go before the next JNI call.
    env->ExceptionClear();
    // ...but the gateway's calls still reach them.
    AndroidInterfaceHandler::_ShowScores();
    AndroidInterfaceHandler::_SendScore(2, 300);
    EXPECT_FALSE(env->ExceptionCheck());
    // A thread that attached itself has to detach before it ends.
    vm->DetachCurrentThread();
  });
  // Joined before its result is read and before the next thread starts, so the order of the
  // recorded calls is fixed.
  worker.join();
  EXPECT_EQ(foundThere, "not found");
  // A thread nobody attached is attached by the glue for the call.
  std::thread bare([] { AndroidInterfaceHandler::_ShowAchievements(); });
  bare.join();
  EXPECT_EQ(app().takeCalls(), "showLeaderBoards(activity)\nsubmitScore(2,300,activity)\nshowAchievements(activity)");
}

TEST_F(AndroidBridge, WithoutTheActivityClassCallsGoOnWithNoActivity) {
  // The name must be set before the boot, which is when the class is looked up. It is given with
  // slashes and logged with dots.
  hvjni::setActivityClass("com/tolvric/hoopvane/NoSuchActivity");
  app().boot();
  // Only the boot above is meant to see the wrong name; it is reset before the checks so that the
  // boot at the end finds the activity again.
  hvjni::setActivityClass("");
  EXPECT_TRUE(Logged("class com.tolvric.hoopvane.NoSuchActivity not found"));
  EXPECT_EQ(Send(T::Show_Achievement, ""), "showAchievements(null)");
  EXPECT_EQ(Send(T::Send_Score, "2_5"), "submitScore(2,5,null)");
  EXPECT_FALSE(jnitest::env()->ExceptionCheck());
  app().boot();
  EXPECT_EQ(Send(T::Show_Achievement, ""), "showAchievements(activity)");
}

// Guards the second-thread test: if these classes were on the system class path, FindClass would
// succeed on any thread and that test would prove nothing.
TEST_F(AndroidBridge, AppClassesAreNotOnTheSystemClassPath) {
  JNIEnv* env = jnitest::env();
  EXPECT_EQ(env->FindClass("com/quenmoor/vessaandroid/JarClass"), nullptr);
  env->ExceptionClear();
  EXPECT_NE(app().find("com.quenmoor.vessaandroid.JarClass"), nullptr);
}

#ifdef HV_ANDROID_APP_CLASSES
// The app's real Java side (android/), compiled against framework stubs: every entry of the
// table is there with its signature, and the stand-ins answer through the gateway.
class GamesOwnJavaSide : public AndroidBridge {
 protected:
  AppLoader& app() override {
    // The app's classes first; the test's folder adds only what they lack (the boot class).
    static AppLoader* loader = new AppLoader(std::string(HV_ANDROID_APP_CLASSES) + ":" + HV_JNI_COMMON_CLASSES);
    return *loader;
  }
  // Repeats the base steps without setCurrentActivity and takeCalls, so the tests here look at the
  // method table and at replies, not at recorded calls.
  void SetUp() override {
    engine::log::setEchoToStderr(false);
    engine::log::clearRecent();
    engine::platform::clearNativeMessages();
    app().boot();
    char pattern[] = "/tmp/hv-jni-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    world_ = std::make_unique<engine::World>();
    ASSERT_TRUE(world_->prefs().open((dir_ / "prefs.sqlite").string()));
    AndroidInterfaceHandler::InstallAsGateway();
    gateway_ = ExternalInterfaceHandler::Instance();
  }
  // The base clean-up must run first, while this Java side is still the booted one. Booting the
  // doubles afterwards points the glue back at them.
  void TearDown() override {
    AndroidBridge::TearDown();
    appClasses().boot();
  }
};

TEST_F(GamesOwnJavaSide, EveryTableEntryIsThereWithItsSignature) {
  for (const hvjni::JavaClassInfo& c : hvjni::kJavaClasses) EXPECT_TRUE(hvjni::hasClass(c.id)) << c.name;
  for (const hvjni::JavaMethodInfo& m : hvjni::kJavaMethods) EXPECT_TRUE(hvjni::hasMethod(m.id)) << m.name << m.signature;
}

// Each request must get exactly one reply, even where the service behind it is absent, because a
// caller may be waiting on its callback. The form differs by request: a bare flag, "false_0" for
// the offer wall, a prefixed flag for AlphonsoLink.
TEST_F(GamesOwnJavaSide, StandInsAnswerSoTheGameNeverWaits) {
  struct Case {
    T type;
    const char* data;
    const char* status;
  };
  const Case cases[] = {
      {T::Show_Video_Ads, "", "false"}, {T::SignIn, "", "false"},    {T::ShowOfferWall, "", "false_0"},
      {T::MicStatus, "1", "true"},      {T::MicStatus, "0", "false"}, {T::AlphonsoLink, "", "AlphonsoLink_false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.type));
    std::vector<std::string> statuses;
    gateway_->SendRequest(c.type, c.data, [&](T, const std::string&, const std::string& s) { statuses.push_back(s); });
    engine::platform::deliverNativeMessages();
    EXPECT_EQ(statuses, std::vector<std::string>{c.status});
  }
  // The "false" reply to SignIn must leave the gateway signed out.
  EXPECT_FALSE(gateway_->IsUserSignedIn());
}
#endif

// Runs the same gateway against Java classes with gaps, so SetUp itself must get through a boot in
// which a class and a method are not found.
class BrokenNativeSide : public AndroidBridge {
 protected:
  AppLoader& app() override { return brokenClasses(); }
  void TearDown() override {
    AndroidBridge::TearDown();
    appClasses().boot();  // later tests get the working doubles back
  }
};

TEST_F(BrokenNativeSide, ThrowingAndMissingMethodsAreLoggedAndLaterCallsStillWork) {
  // Logged by the boot in SetUp, before this body began; these checks rely on the log being
  // cleared before that boot and not after it.
  EXPECT_TRUE(Logged("submitScore(IFLandroid/app/Activity;)V is missing"));
  EXPECT_TRUE(Logged("com.quenmoor.vessanotification.VessaNotificationManager not found"));
  // Each call reaches Java and throws; the next one still goes through.
  EXPECT_EQ(Send(T::Show_Score, ""), "showLeaderBoards(activity)");
  EXPECT_TRUE(Logged("threw java.lang.IllegalStateException: showLeaderBoards failed on purpose"));
  EXPECT_FALSE(jnitest::env()->ExceptionCheck());
  // Only the float form is absent. The missing entry is skipped with a log line, and the int form
  // below still reaches Java.
  EXPECT_EQ(Send(T::Send_Score, "100.05"), "");  // the missing form
  EXPECT_TRUE(Logged("submitScore is not available"));
  EXPECT_EQ(Send(T::Send_Score, "2_100"), "submitScore(2,100,activity)");
  EXPECT_EQ(Send(T::Initialize, ""), "hideBanner(true,activity)\ninitialize(activity)");
  // The notification class could not be loaded, so both calls must end without touching Java. The
  // exact list of calls checked further down shows that they left nothing behind.
  gateway_->SendNotification(1, 5, "t", "m", Color32{}, true, true, true, "", NotificationExecuteMode::Exact);
  gateway_->CancelNotification(1);
  EXPECT_TRUE(Logged("VessaNotificationManager.SetNotification is not available"));
  std::vector<std::string> statuses;
  gateway_->SendRequest(T::Show_Video_Ads, "", [&](T, const std::string&, const std::string& s) { statuses.push_back(s); });
  EXPECT_EQ(app().takeCalls(), "analyticsEvent(\"Conversion__VideoAds 1__Requested\",activity)\nshowVideoAds(1,activity)");
  engine::platform::deliverNativeMessages();
  EXPECT_TRUE(statuses.empty());  // a failed call sends no reply; the game waits as it would
  EXPECT_FALSE(jnitest::env()->ExceptionCheck());
}

TEST(TextConversion, Utf8AndUtf16BothWays) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
    // Differs from the input where that is not valid UTF-8, since a replaced byte cannot be
    // recovered.
    std::string back;  // UTF-8 after the round trip
  };
  // The number of replacement characters is part of the rule: a sequence cut short, an encoded
  // surrogate and a value past the last code point each give one for all their bytes, while C0 80
  // gives two, because neither byte can begin a character. The NUL row spells out its lengths, as
  // a literal would end there.
  const Case cases[] = {
      {"plain", u"plain", "plain"},
      {"\xC3\xA9\xE2\x82\xAC", u"\u00e9\u20ac", "\xC3\xA9\xE2\x82\xAC"},
      {"\xF0\x9F\x8F\x80", u"\U0001F3C0", "\xF0\x9F\x8F\x80"},
      {"a\xFF" "b", u"a\uFFFDb", "a\xEF\xBF\xBD" "b"},
      {"\xE2\x82", u"\uFFFD", "\xEF\xBF\xBD"},                             // cut short
      {"\xC0\x80", u"\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD"},           // modified UTF-8's NUL
      {"\xED\xA0\x80", u"\uFFFD", "\xEF\xBF\xBD"},                         // an encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD", "\xEF\xBF\xBD"},                     // past U+10FFFF
      {std::string("\0", 1), std::u16string(1, u'\0'), std::string("\0", 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.back);
    EXPECT_EQ(hvjni::toUtf16(c.utf8), c.utf16);
    EXPECT_EQ(hvjni::fromUtf16(hvjni::toUtf16(c.utf8)), c.back);
  }
  EXPECT_EQ(hvjni::fromUtf16(u"x\xDC00y"), "x\xEF\xBF\xBDy");  // a lone low half
}

// Reads only the table and needs no JVM, so a malformed signature shows up here without any Java
// class being loaded.
TEST(JavaTable, SignaturesAgreeWithWhatTheGlueCanPass) {
  for (const hvjni::JavaMethodInfo& m : hvjni::kJavaMethods) {
    SCOPED_TRACE(m.name);
    std::string_view sig = m.signature;
    ASSERT_EQ(sig.front(), '(');
    ASSERT_NE(sig.find(')'), std::string_view::npos);
    // Calls of the platform bridge take the activity last; the wallet launcher takes it first.
    if (m.cls == hvjni::JavaClassId::Bridge || m.cls == hvjni::JavaClassId::Platform) {
      // The closing bracket in the search text makes this a test for the last parameter:
      // "(IFLandroid/app/Activity;)V" passes, while an activity followed by another argument would
      // not.
      EXPECT_NE(sig.find("Landroid/app/Activity;)"), std::string_view::npos);
    }
  }
}

}  // namespace
