// The game's sound identifiers: one-shot effects (ePlayClip) and background tracks
// (ePlayBackground). The values are fixed; callers name sounds only through these.
#pragma once

#include <string_view>

enum class ePlayClip : int {
  PoleBoard = 0,
  BallTap = 1,
  ButtonClick = 2,
  GoalSuccess = 3,
  GoalFail = 4,
  Revive = 5,
  ThrowSound = 6,
  FireBasketNormal = 7,
  FireBasketPerfect = 8,
  BasketNormal = 9,
  BasketPerfect = 10,
  TimeOutBuzzer = 11,
  FireBallThrow = 12,
  FireLoop = 13,
  PoleMove = 14,
  HandBlock = 15,
  HandsMove = 16,
  CrowdGoalMade = 17,
  CrowdGoalMiss = 18,
  BonusPopup = 19,
  TimeOutPopUP = 20,
  CoinsAdd = 21,
};

enum class ePlayBackground : int {
  MainMenu = 0,
  Gameplay = 1,
};

// "BasketPerfect", "MainMenu" ...; "Unknown" outside the ranges.
std::string_view EnumName(ePlayClip pClip);
std::string_view EnumName(ePlayBackground pTrack);
// The identifier of that member name; false when there is none.
bool ParsePlayClip(std::string_view pName, ePlayClip& pOut);
bool ParsePlayBackground(std::string_view pName, ePlayBackground& pOut);
