/*
 * Converts sound ids to their member names and back. Effects use a table indexed by the enum
 * value, while the two tracks are compared through EnumName, so both directions share one
 * spelling.
 */
#include "gameplay/sound/sound_ids.h"

#include <array>
#include <initializer_list>

namespace {
// The position is the enum value: entry 9 is "BasketNormal" because BasketNormal is 9. A new id
// needs its name at the same index and a larger array size.
constexpr std::array<std::string_view, 22> kClipNames{
    "PoleBoard",     "BallTap",       "ButtonClick",  "GoalSuccess",   "GoalFail",       "Revive",
    "ThrowSound",    "FireBasketNormal", "FireBasketPerfect", "BasketNormal", "BasketPerfect",
    "TimeOutBuzzer", "FireBallThrow", "FireLoop",     "PoleMove",      "HandBlock",      "HandsMove",
    "CrowdGoalMade", "CrowdGoalMiss", "BonusPopup",   "TimeOutPopUP",  "CoinsAdd",
};
}  // namespace

std::string_view EnumName(ePlayClip pClip) {
  // A negative value turns into a huge size_t, so the single upper bound test catches it too.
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

// The match is exact, including case, and pOut keeps its old value when the result is false.
bool ParsePlayClip(std::string_view pName, ePlayClip& pOut) {
  for (size_t i = 0; i < kClipNames.size(); ++i)
    if (kClipNames[i] == pName) {
      pOut = static_cast<ePlayClip>(i);
      return true;
    }
  return false;
}

bool ParsePlayBackground(std::string_view pName, ePlayBackground& pOut) {
  for (ePlayBackground t : {ePlayBackground::MainMenu, ePlayBackground::Gameplay})
    if (EnumName(t) == pName) {
      pOut = t;
      return true;
    }
  return false;
}
