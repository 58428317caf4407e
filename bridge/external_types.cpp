/*
 * Turns four of the bridge's enumerations into text, one switch per overload and each overload
 * independent of the others. A listed value returns its enumerator's exact spelling, mixed case
 * and underscores included. Any other value falls out of the switch and is returned as its decimal
 * number, so a caller gets non-empty text even for a number cast in from outside.
 */
#include "bridge/external_types.h"

std::string ToString(eEXTERNAL_REQ_TYPE type) {
  using T = eEXTERNAL_REQ_TYPE;
  // There is no default label, so a compiler with switch warnings on can point out an enumerator
  // added to the header but not here. Until it gets a case, such a value is written as its number.
  switch (type) {
    case T::Initialize: return "Initialize";
    case T::Show_Banner_Top_Ads: return "Show_Banner_Top_Ads";
    case T::Show_Banner_Bottom_Ads: return "Show_Banner_Bottom_Ads";
    case T::Show_FullScreen_Ads: return "Show_FullScreen_Ads";
    case T::Show_DirectFullScreen_Ads: return "Show_DirectFullScreen_Ads";
    case T::Hide_Banner_Ads: return "Hide_Banner_Ads";
    case T::Show_Video_Ads: return "Show_Video_Ads";
    case T::Send_Score: return "Send_Score";
    case T::Send_Achievement: return "Send_Achievement";
    case T::Send_Flurry: return "Send_Flurry";
    case T::Show_Score: return "Show_Score";
    case T::Show_Achievement: return "Show_Achievement";
    case T::RateApplication: return "RateApplication";
    case T::DirectRateApplication: return "DirectRateApplication";
    case T::ShowPopup: return "ShowPopup";
    case T::LikeOnFacebook: return "LikeOnFacebook";
    case T::FollowOnTwitter: return "FollowOnTwitter";
    case T::ShareApp: return "ShareApp";
    case T::MoreGames: return "MoreGames";
    case T::ApplicationQuit: return "ApplicationQuit";
    case T::ShareScreen: return "ShareScreen";
    case T::StartLoadingScreen: return "StartLoadingScreen";
    case T::StopLoadingScreen: return "StopLoadingScreen";
    case T::GoogleAnalyticsScreen: return "GoogleAnalyticsScreen";
    case T::GoogleAnalyticsEvent: return "GoogleAnalyticsEvent";
    case T::ShareScore: return "ShareScore";
    case T::sendLiveTileNotify: return "sendLiveTileNotify";
    case T::SignIn: return "SignIn";
    case T::SignOut: return "SignOut";
    case T::ShowOfferWall: return "ShowOfferWall";
    case T::MicStatus: return "MicStatus";
    case T::AlphonsoLink: return "AlphonsoLink";
    case T::InitExternalSDK: return "InitExternalSDK";
  }
  // Reached for a number without an enumerator. The request numbers jump from 0 to 5, so a value
  // cast from 3 comes out as "3".
  return std::to_string(static_cast<int>(type));
}

std::string ToString(eEXTERNAL_BackGround_FullAds value) {
  switch (value) {
    case eEXTERNAL_BackGround_FullAds::Activate: return "Activate";
    case eEXTERNAL_BackGround_FullAds::Deactivate: return "Deactivate";
  }
  return std::to_string(static_cast<int>(value));
}

// Names are matched by enumerator, not by position, so reordering the cases changes nothing. A
// value cast from 7, one past Free, gives "7".
std::string ToString(eEXTERNAL_Build_Type value) {
  using B = eEXTERNAL_Build_Type;
  switch (value) {
    case B::FreeWithAlphonso: return "FreeWithAlphonso";
    case B::Premium: return "Premium";
    case B::Custom: return "Custom";
    case B::CustomWithQuit: return "CustomWithQuit";
    case B::CustomWithIAP: return "CustomWithIAP";
    case B::FreeWithOutIAP: return "FreeWithOutIAP";
    case B::Free: return "Free";
  }
  return std::to_string(static_cast<int>(value));
}

std::string ToString(eEXTERNAL_ALPHONSO_Type value) {
  switch (value) {
    case eEXTERNAL_ALPHONSO_Type::Without_Alphonso: return "Without_Alphonso";
    case eEXTERNAL_ALPHONSO_Type::With_Alphonso: return "With_Alphonso";
  }
  return std::to_string(static_cast<int>(value));
}
