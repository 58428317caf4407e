#include "gameplay/default_coins.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "gameplay/pref_keys.h"

void DefaultCoins::awake() {
  engine::Prefs& prefs = world().prefs();
  if (!prefs.hasKey(PrefKeys::Coins)) prefs.setInt(PrefKeys::Coins, kStartingCoins);
}
