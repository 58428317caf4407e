// What the menus' trophy buttons open. The online layer, when it has its tournaments board (online
// play on and signed in), sets this to open that board and answer true; otherwise (or when it
// answers false) the buttons ask the platform's leaderboard alone.
#pragma once

#include <functional>

namespace OnlineBoardHook {
inline std::function<bool()> open;

inline bool Open() { return open && open(); }

// Set while a trophy button sends its platform request after the tournaments board opened: a
// platform without a game service of its own (the desktop) then shows no second board.
inline bool sBoardShown = false;
inline bool BoardShown() { return sBoardShown; }

// The trophy buttons: one board. The tournaments board when the online layer opens it; the
// platform request goes out either way (the bridge contract records it), and the desktop's own
// card answers it only when no tournaments board opened.
template <typename SendRequest>
void OpenTrophyBoard(SendRequest&& send) {
  const bool online = Open();
  struct Scope {
    bool before = sBoardShown;
    ~Scope() { sBoardShown = before; }
  } scope;
  sBoardShown = online;
  send();
}
}  // namespace OnlineBoardHook
