#include "gameplay/sound/sound_ids.h"

#include <array>

namespace {
constexpr std::array<std::string_view, 22> kClipNames{
    "PoleBoard",     "BallTap",       "ButtonClick",  "GoalSuccess",   "GoalFail",       "Revive",
    "ThrowSound",    "FireBasketNormal", "FireBasketPerfect", "BasketNormal", "BasketPerfect",
    "TimeOutBuzzer", "FireBallThrow", "FireLoop",     "PoleMove",      "HandBlock",      "HandsMove",
    "CrowdGoalMade", "CrowdGoalMiss", "BonusPopup",   "TimeOutPopUP",  "CoinsAdd",
};
}  // namespace

std::string_view EnumName(ePlayClip pClip) {
  auto i = static_cast<size_t>(pClip);
  return i < kClipNames.size() ? kClipNames[i] : "Unknown";
}

std::string_view EnumName(ePlayBackground pTrack) {
  switch (pTrack) {
    case ePlayBackground::MainMenu: return "MainMenu";
    case ePlayBackground::Gameplay: return "Gameplay";
  }
  return "Unknown";
}
