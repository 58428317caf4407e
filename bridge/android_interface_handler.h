// The Android gateway: every request becomes a call of a static method of the platform
// bridge class by JNI (the table in bridge/java_methods.h), screenshots are saved as PNG and
// shared, and notification schedules go to the notification class. Replies come back through
// Receiver as on every platform, delivered on the main thread.
#pragma once

#include "bridge/external_interface_handler.h"

#include <string>

class AndroidInterfaceHandler : public ExternalInterfaceHandler {
 public:
  void CaptureScreenShot() override;
  void SendNotification(int id, int64_t delay, const std::string& title, const std::string& message, Color32 bgColor,
                        bool sound, bool vibrate, bool lights, const std::string& bigIcon,
                        NotificationExecuteMode executeMode) override;
  void SendRepeatingNotification(int id, int64_t delay, int64_t timeout, const std::string& title,
                                 const std::string& message, Color32 bgColor, bool sound, bool vibrate, bool lights,
                                 const std::string& bigIcon) override;
  void CancelNotification(int id) override;

  // The colour as the notification class takes it: red * 65536 + green * 256 + blue.
  static int PackColour(Color32 colour);

  // Thin wrappers, one per Java method, in the order of the Java table.
  static void _Initialize();
  static void _BannerAds(bool isVisible, bool isOnTop);
  static void _FullScreenAds(int adsType);
  static void _ShowVideoAds(int id);
  static void _SendScore(int id, int score);
  static void _SendScore(int id, float score);
  static void _SendAchievement(int id);
  static void _SendAchievement(int id, int status);
  static void _ShowScores();
  static void _ShowAchievements();
  static void _ShowPopUp(const std::string& title, const std::string& msg, bool isQuitRequested);
  static void _RateApp(bool isCallBackRequired);
  static void _ShareScreen();
  static void _SubmitFlurryEvent(const std::string& key);
  static void _LikeOnFaceBook();
  static void _FollowOnTwitter();
  static void _ShareApp();
  static void _MoreGames();
  static void _ShareScoreFaceBook(int id, int score);
  static void _ShareScoreFaceBook(int id, float pScore);
  static void _AnalyticsOnEvent(const std::string& str);
  static void _AnalyticsScreenLoaded(const std::string& str);
  static void _SignIn();
  static void _SignOut();
  static void _MicStatus(bool pStatus);
  static void _AlphonsoLink();
  static void _ShowOfferWall(int id);
  static void _LocalNotification(const std::string& date, const std::string& msg, int classId);
  static void _CancelAllLocalNotifications();

  // Installs this gateway as the one ExternalInterfaceHandler::Instance creates.
  static void InstallAsGateway();

 protected:
  bool HandleRequest(eEXTERNAL_REQ_TYPE eRequestType, const std::string& strData, bool carriesCallBack) override;

 private:
  bool ShowFullScreenAd(const std::string& strData);
  void AdsDelay(int number);
};
