// The states and modes of the game in play and the shooter's states, shared by the game
// manager, the flick control, the ball handler, the game modes and the screens.
#pragma once

#include <optional>
#include <string_view>

enum class eGameState { None = 0, GamePlay = 1, Pause = 2, Revive = 3, GameOver = 4 };

enum class eGameTypes { Arcade = 0, TimeAttack = 1 };

enum class ePlayerState {
  Tap = 0,
  TapIdleTransit = 1,
  Idle = 2,
  Throw = 3,
  ThrowIdle = 4,
  Release = 5,
  Happy = 6,
  Sad = 7,
};

// Declared beside the shooter states; nothing reads it.
enum class ePlayerInputState { none = 0, Play = 1, stop = 2 };

// Member names as reports and logs write them; a value outside the enumeration is "?".
const char* ToString(eGameState value);
const char* ToString(eGameTypes value);
const char* ToString(ePlayerState value);

std::optional<eGameState> ParseGameState(std::string_view name);
