/*
 * Seeds the preference store in two steps, the coins in awake and the owned marks in start, and
 * writes only where a key is absent, so a restart keeps the player's balance.
 */
#include "gameplay/default_coins.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "gameplay/data_handler.h"
#include "gameplay/pref_keys.h"

void DefaultCoins::awake() {
  engine::Prefs& prefs = world().prefs();
  if (!prefs.hasKey(PrefKeys::Coins)) prefs.setInt(PrefKeys::Coins, kStartingCoins);
}

void DefaultCoins::GrantOwnedItems(engine::Prefs& prefs, int ballsCount, int playersCount) {
  engine::Prefs::Batch together(prefs);
  // With a ballsCount of 4 this marks 1, 2 and 3; a count of 0 or 1 marks nothing.
  for (int n = 1; n < ballsCount; ++n)
    if (!prefs.hasKey(PrefKeys::BallOwned(n))) prefs.setInt(PrefKeys::BallOwned(n), 1);
  for (int n = 1; n < playersCount; ++n)
    if (!prefs.hasKey(PrefKeys::PlayerOwned(n))) prefs.setInt(PrefKeys::PlayerOwned(n), 1);
}

void DefaultCoins::start() {
  const DataHandler* data = DataHandler::_instance.get();
  if (!data) return;
  GrantOwnedItems(world().prefs(), data->_iBallsCount, data->_iPlayercount);
}
