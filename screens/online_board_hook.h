// What the menus' trophy buttons open. The online layer, when it has its tournaments board (online
// play on and signed in), sets this to open that board and answer true; otherwise (or when it
// answers false) the buttons ask the platform's leaderboard alone.
#pragma once

#include "bridge/game_board.h"

#include <functional>

namespace OnlineBoardHook {
inline std::function<bool()> open;

inline bool Open() { return open && open(); }

// Set while a trophy button sends its platform request after the tournaments board opened: the
// platform then shows no second board (the desktop's card, the game service's board on Android).
inline bool BoardShown() { return GameBoard::Shown(); }

// The trophy buttons: one board. The tournaments board when the online layer opens it; the
// platform request goes out either way (the bridge contract records it), and the platform's own
// board answers it only when no tournaments board opened.
template <typename SendRequest>
void OpenTrophyBoard(SendRequest&& send) {
  const bool online = Open();
  GameBoard::ShownScope scope(online);
  send();
}
}  // namespace OnlineBoardHook
