// What the menus' trophy buttons open. The online layer, when it is on, sets this to open its
// tournament board and answer true; otherwise (or when it answers false) the buttons ask the
// platform's leaderboard as before.
#pragma once

#include <functional>

namespace OnlineBoardHook {
inline std::function<bool()> open;

inline bool Open() { return open && open(); }
}  // namespace OnlineBoardHook
