/*
 * Turns a score into a bar value from 0 to 1, and that value into coins.
 */
#include "screens/bonus_tiers.h"

namespace BonusTiers {

float Target(float pScore) {
  if (pScore <= 0) return 0;
  return pScore <= kFullBarScore ? pScore / kFullBarScore : 1.0f;
}

// Upper bounds are inclusive: a score of 3000 gives 0.25, so tier 1 and 20 coins.
int TierFor(float v) {
  if (v <= 0 || v <= kTier1) return 0;
  if (v <= kTier2) return 1;
  if (v <= kTier3) return 2;
  if (v <= kTier4) return 3;
  return 4;
}

int CoinsOf(int pTier) {
  switch (pTier) {
    case 1: return 20;
    case 2: return 40;
    case 3: return 80;
    case 4: return 200;
    default: return 0;
  }
}

}  // namespace BonusTiers
