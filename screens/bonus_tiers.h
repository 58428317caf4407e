// The score bonus bar of the game-over screen: the bar's target for a score and the coin tier
// the bar's value reaches (20, 40, 80 or 200 extra coins).
#pragma once

namespace BonusTiers {

// The score of a full bar.
inline constexpr float kFullBarScore = 12000;
// Bar units per second while the bar fills (a full bar takes 2.5 s).
inline constexpr float kFillSpeed = 0.4f;
// Upper bounds of the tiers, as bar values.
inline constexpr float kTier1 = 0.0833f;
inline constexpr float kTier2 = 0.3333f;
inline constexpr float kTier3 = 0.5833f;
inline constexpr float kTier4 = 0.8333f;

// score / 12000, at most 1 (and never below 0).
float Target(float pScore);
// 0 for no tier, else 1 .. 4 (20, 40, 80, 200 coins).
int TierFor(float pBarValue);
// Coins of a tier (0 for none).
int CoinsOf(int pTier);

}  // namespace BonusTiers
