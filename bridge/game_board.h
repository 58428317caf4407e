// The game's own leaderboard (the online tournaments board) against the platform's. Set while a
// trophy button sends its `Show_Score` after the game's board opened: the platform then shows no
// second board (neither the game service's on Android nor the desktop's card). The request itself
// still goes out and is recorded like every other.
#pragma once

namespace GameBoard {
inline bool sShown = false;
inline bool Shown() { return sShown; }

// Marks the game's board as open for the duration of one scope (a trophy button's request).
class ShownScope {
 public:
  explicit ShownScope(bool pShown) : before_(sShown) { sShown = pShown; }
  ~ShownScope() { sShown = before_; }
  ShownScope(const ShownScope&) = delete;
  ShownScope& operator=(const ShownScope&) = delete;

 private:
  bool before_;
};
}  // namespace GameBoard
