/*
 * Turns the play enums into their text names and turns a game state's name back into its value,
 * with the ToString switches as the one place where spellings are kept.
 */
#include "gameplay/shot/game_enums.h"

const char* ToString(eGameState value) {
  switch (value) {
    case eGameState::None: return "None";
    case eGameState::GamePlay: return "GamePlay";
    case eGameState::Pause: return "Pause";
    case eGameState::Revive: return "Revive";
    case eGameState::GameOver: return "GameOver";
  }
  return "?";
}

const char* ToString(eGameTypes value) {
  switch (value) {
    case eGameTypes::Arcade: return "Arcade";
    case eGameTypes::TimeAttack: return "TimeAttack";
  }
  return "?";
}

const char* ToString(ePlayerState value) {
  switch (value) {
    case ePlayerState::Tap: return "Tap";
    case ePlayerState::TapIdleTransit: return "TapIdleTransit";
    case ePlayerState::Idle: return "Idle";
    case ePlayerState::Throw: return "Throw";
    case ePlayerState::ThrowIdle: return "ThrowIdle";
    case ePlayerState::Release: return "Release";
    case ePlayerState::Happy: return "Happy";
    case ePlayerState::Sad: return "Sad";
  }
  return "?";
}

std::optional<eGameState> ParseGameState(std::string_view name) {
  // Compares with ToString's own output, so the match is exact and case-sensitive: "Pause" parses,
  // "pause" gives nullopt. A state added to the enum must also be added to this list, or its name
  // will not parse.
  for (eGameState s : {eGameState::None, eGameState::GamePlay, eGameState::Pause, eGameState::Revive,
                       eGameState::GameOver})
    if (name == ToString(s)) return s;
  return std::nullopt;
}
