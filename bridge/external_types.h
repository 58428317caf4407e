// The native bridge's vocabulary: request types, build and ad options, notification modes,
// and their member names as the log and the request log write them.
#pragma once

#include <cstdint>
#include <string>

// Request numbers are part of the protocol with the native side; never renumber them.
enum class eEXTERNAL_REQ_TYPE {
  Initialize = 0,
  Show_Banner_Top_Ads = 5,
  Show_Banner_Bottom_Ads = 6,
  Show_FullScreen_Ads = 7,
  Show_DirectFullScreen_Ads = 8,
  Hide_Banner_Ads = 9,
  Show_Video_Ads = 10,
  Send_Score = 11,
  Send_Achievement = 12,
  Send_Flurry = 13,
  Show_Score = 14,
  Show_Achievement = 15,
  RateApplication = 16,
  DirectRateApplication = 17,
  ShowPopup = 18,
  LikeOnFacebook = 19,
  FollowOnTwitter = 20,
  ShareApp = 21,
  MoreGames = 22,
  ApplicationQuit = 23,
  ShareScreen = 24,
  StartLoadingScreen = 25,
  StopLoadingScreen = 26,
  GoogleAnalyticsScreen = 27,
  GoogleAnalyticsEvent = 28,
  ShareScore = 29,
  sendLiveTileNotify = 30,
  SignIn = 31,
  SignOut = 32,
  ShowOfferWall = 33,
  MicStatus = 34,
  AlphonsoLink = 35,
  InitExternalSDK = 36,
};

enum class eEXTERNAL_BackGround_FullAds { Activate = 0, Deactivate = 1 };

enum class eEXTERNAL_Build_Type {
  FreeWithAlphonso = 0,
  Premium = 1,
  Custom = 2,
  CustomWithQuit = 3,
  CustomWithIAP = 4,
  FreeWithOutIAP = 5,
  Free = 6,
};

enum class eEXTERNAL_ALPHONSO_Type { Without_Alphonso = 0, With_Alphonso = 1 };

// Scheduling precision handed to the native notification manager.
enum class NotificationExecuteMode { Inexact = 0, Exact = 1, ExactAndAllowWhileIdle = 2 };

// RGBA colour with 8-bit channels, as notifications carry it.
struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

// Member names; a value outside the enumeration is written as its number.
std::string ToString(eEXTERNAL_REQ_TYPE type);
std::string ToString(eEXTERNAL_BackGround_FullAds value);
std::string ToString(eEXTERNAL_Build_Type value);
std::string ToString(eEXTERNAL_ALPHONSO_Type value);
