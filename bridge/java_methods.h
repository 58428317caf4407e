// Every Java class, static method and field the Android gateway reaches by JNI, with its exact
// JNI signature. The glue resolves exactly these (once, when the library is loaded) and the
// JNI tests check the Java test doubles against the same table, so a name or a signature is
// written in one place only.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace hvjni {

enum class JavaClassId : int {
  Player,        // the game's activity: static `currentActivity`, native `sendMessage`
  Bridge,        // the platform services bridge (ads, game services, share, rate, pop-ups)
  Notification,  // local notifications
  Platform,      // the app's own helpers: browser, clipboard, share sheet, store page, packages
  Wallet,        // the wallet app's withdraw dialog launcher
  Count
};

struct JavaClassInfo {
  JavaClassId id;
  const char* name;  // JNI form, '/' separated
  // False: the class may be absent from a build (its calls are logged and skipped).
  bool required;
};

enum class JavaMethodId : int {
  // Bridge
  Initialize,
  ShowBanner,
  HideBanner,
  ShowInterstitial,
  ShowVideoAds,
  SubmitScoreInt,
  SubmitScoreFloat,
  UnlockAchievement,
  IncrementAchievement,
  ShowLeaderBoards,
  ShowAchievements,
  ShowExitPopUp,
  ShowPopUp,
  RateApp,
  ShareScreen,
  SubmitFlurryEvent,
  Like,
  Follow,
  ShareGame,
  MoreGames,
  ShareScoreInt,
  ShareScoreFloat,
  AnalyticsEvent,
  AnalyticsScreen,
  GameServicesLogin,
  GameServicesLogout,
  MicStatus,
  AlphonsoLinkShare,
  ShowOfferwall,
  LocalNotification,
  CancelLocalNotification,
  // Notification
  SetNotification,
  SetRepeatingNotification,
  CancelNotification,
  // Platform
  OpenUrl,
  SetClipboardText,
  ClipboardText,
  ShareText,
  OpenStorePage,
  IsPackageInstalled,
  // Wallet
  WalletCall,
  Count
};

enum class JavaReturn : char { Void = 'V', Boolean = 'Z', Object = 'L' };

struct JavaMethodInfo {
  JavaMethodId id;
  JavaClassId cls;
  const char* name;
  const char* signature;
};

inline constexpr std::array<JavaClassInfo, static_cast<size_t>(JavaClassId::Count)> kJavaClasses{{
    {JavaClassId::Player, "com/tolvric/hoopvane/HoopvaneActivity", true},
    {JavaClassId::Bridge, "com/quenmoor/vessaandroid/JarClass", true},
    {JavaClassId::Notification, "com/quenmoor/vessanotification/VessaNotificationManager", true},
    {JavaClassId::Platform, "com/tolvric/hoopvane/AndroidPlatform", false},
    {JavaClassId::Wallet, "com/brannock/dialog/withdraw/WithdrawLauncherActivityLame", false},
}};

// The static field of the activity class that holds the running activity.
inline constexpr const char* kCurrentActivityField = "currentActivity";
inline constexpr const char* kCurrentActivitySignature = "Landroid/app/Activity;";
// The native method registered on the activity class: sendMessage(object, method, text).
inline constexpr const char* kSendMessageName = "sendMessage";
inline constexpr const char* kSendMessageSignature = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

#define HV_ACT "Landroid/app/Activity;"
#define HV_STR "Ljava/lang/String;"
inline constexpr std::array<JavaMethodInfo, static_cast<size_t>(JavaMethodId::Count)> kJavaMethods{{
    {JavaMethodId::Initialize, JavaClassId::Bridge, "initialize", "(" HV_ACT ")V"},
    {JavaMethodId::ShowBanner, JavaClassId::Bridge, "showBanner", "(Z" HV_ACT ")V"},
    {JavaMethodId::HideBanner, JavaClassId::Bridge, "hideBanner", "(Z" HV_ACT ")V"},
    {JavaMethodId::ShowInterstitial, JavaClassId::Bridge, "showIntrestitial", "(I" HV_ACT ")V"},
    {JavaMethodId::ShowVideoAds, JavaClassId::Bridge, "showVideoAds", "(I" HV_ACT ")V"},
    {JavaMethodId::SubmitScoreInt, JavaClassId::Bridge, "submitScore", "(II" HV_ACT ")V"},
    {JavaMethodId::SubmitScoreFloat, JavaClassId::Bridge, "submitScore", "(IF" HV_ACT ")V"},
    {JavaMethodId::UnlockAchievement, JavaClassId::Bridge, "unlockAchievement", "(I" HV_ACT ")V"},
    {JavaMethodId::IncrementAchievement, JavaClassId::Bridge, "incrementAchievement", "(II" HV_ACT ")V"},
    {JavaMethodId::ShowLeaderBoards, JavaClassId::Bridge, "showLeaderBoards", "(" HV_ACT ")V"},
    {JavaMethodId::ShowAchievements, JavaClassId::Bridge, "showAchievements", "(" HV_ACT ")V"},
    {JavaMethodId::ShowExitPopUp, JavaClassId::Bridge, "showExitPopUp", "(" HV_ACT ")V"},
    {JavaMethodId::ShowPopUp, JavaClassId::Bridge, "showPopUp", "(" HV_STR HV_STR HV_ACT ")V"},
    {JavaMethodId::RateApp, JavaClassId::Bridge, "rateApp", "(Z" HV_ACT ")V"},
    {JavaMethodId::ShareScreen, JavaClassId::Bridge, "shareScreen", "(" HV_ACT ")V"},
    {JavaMethodId::SubmitFlurryEvent, JavaClassId::Bridge, "submitFlurryEvent", "(" HV_STR HV_ACT ")V"},
    {JavaMethodId::Like, JavaClassId::Bridge, "like", "(" HV_ACT ")V"},
    {JavaMethodId::Follow, JavaClassId::Bridge, "follow", "(" HV_ACT ")V"},
    {JavaMethodId::ShareGame, JavaClassId::Bridge, "shareGame", "(" HV_ACT ")V"},
    {JavaMethodId::MoreGames, JavaClassId::Bridge, "moreGames", "(" HV_ACT ")V"},
    {JavaMethodId::ShareScoreInt, JavaClassId::Bridge, "shareScore", "(II" HV_ACT ")V"},
    {JavaMethodId::ShareScoreFloat, JavaClassId::Bridge, "shareScore", "(IF" HV_ACT ")V"},
    {JavaMethodId::AnalyticsEvent, JavaClassId::Bridge, "analyticsEvent", "(" HV_STR HV_ACT ")V"},
    {JavaMethodId::AnalyticsScreen, JavaClassId::Bridge, "analyticsScreen", "(" HV_STR HV_ACT ")V"},
    {JavaMethodId::GameServicesLogin, JavaClassId::Bridge, "gameServicesLogin", "(" HV_ACT ")V"},
    {JavaMethodId::GameServicesLogout, JavaClassId::Bridge, "gameServicesLogout", "(" HV_ACT ")V"},
    {JavaMethodId::MicStatus, JavaClassId::Bridge, "micStatus", "(Z" HV_ACT ")V"},
    {JavaMethodId::AlphonsoLinkShare, JavaClassId::Bridge, "AlphonsoLinkShare", "(" HV_ACT ")V"},
    {JavaMethodId::ShowOfferwall, JavaClassId::Bridge, "showOfferwall", "(I" HV_ACT ")V"},
    {JavaMethodId::LocalNotification, JavaClassId::Bridge, "localNotification", "(" HV_STR HV_STR "I" HV_ACT ")V"},
    {JavaMethodId::CancelLocalNotification, JavaClassId::Bridge, "cancellocalNotification", "(Z" HV_ACT ")V"},
    {JavaMethodId::SetNotification, JavaClassId::Notification, "SetNotification",
     "(IJ" HV_STR HV_STR HV_STR "III" HV_STR HV_STR "II" HV_STR ")V"},
    {JavaMethodId::SetRepeatingNotification, JavaClassId::Notification, "SetRepeatingNotification",
     "(IJ" HV_STR HV_STR HV_STR "JIII" HV_STR HV_STR "I" HV_STR ")V"},
    {JavaMethodId::CancelNotification, JavaClassId::Notification, "CancelNotification", "(I)V"},
    {JavaMethodId::OpenUrl, JavaClassId::Platform, "openUrl", "(" HV_STR HV_ACT ")Z"},
    {JavaMethodId::SetClipboardText, JavaClassId::Platform, "setClipboardText", "(" HV_STR HV_ACT ")Z"},
    {JavaMethodId::ClipboardText, JavaClassId::Platform, "clipboardText", "(" HV_ACT ")" HV_STR},
    {JavaMethodId::ShareText, JavaClassId::Platform, "shareText", "(" HV_STR HV_STR HV_ACT ")V"},
    {JavaMethodId::OpenStorePage, JavaClassId::Platform, "openStorePage", "(" HV_STR HV_ACT ")Z"},
    {JavaMethodId::IsPackageInstalled, JavaClassId::Platform, "isPackageInstalled", "(" HV_STR HV_ACT ")Z"},
    {JavaMethodId::WalletCall, JavaClassId::Wallet, "Call", "(" HV_ACT HV_STR HV_STR HV_STR HV_STR ")V"},
}};
#undef HV_ACT
#undef HV_STR

constexpr const JavaMethodInfo& javaMethod(JavaMethodId id) { return kJavaMethods[static_cast<size_t>(id)]; }
constexpr const JavaClassInfo& javaClass(JavaClassId id) { return kJavaClasses[static_cast<size_t>(id)]; }

// What a method gives back, read from the end of its signature.
constexpr JavaReturn javaReturn(const JavaMethodInfo& m) {
  std::string_view sig = m.signature;
  size_t close = sig.find(')');
  return static_cast<JavaReturn>(sig[close + 1]);
}

// The table is in id order; checked at compile time so a new entry cannot shift the others.
constexpr bool tableInOrder() {
  for (size_t i = 0; i < kJavaMethods.size(); ++i)
    if (static_cast<size_t>(kJavaMethods[i].id) != i) return false;
  for (size_t i = 0; i < kJavaClasses.size(); ++i)
    if (static_cast<size_t>(kJavaClasses[i].id) != i) return false;
  return true;
}
static_assert(tableInOrder(), "the Java tables must list their entries in id order");

}  // namespace hvjni
