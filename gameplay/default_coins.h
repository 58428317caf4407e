// Grants what a first start gives: the starting coins (500, when the app is started for the first
// time: no "Coins" stored yet) and the owned marks of every ball and shooter past the first
// ("Ball" + n and "Player" + n = 1 for n from 1 up to one less than the scene's counts in
// DataHandler). Each mark is written once, when its key does not exist yet, so a later start
// overwrites nothing; item 0's mark is the shop's own to write.
#pragma once

#include "engine/core/component.h"

namespace engine {
class Prefs;
}

class DefaultCoins : public engine::Component {
 public:
  static constexpr int kStartingCoins = 500;

  // The owned marks of items 1 .. count-1 of both kinds that are not stored yet.
  static void GrantOwnedItems(engine::Prefs& prefs, int ballsCount, int playersCount);

 protected:
  void awake() override;
  // The counts are the scene's, set on the data store after it is created: the marks wait for them.
  void start() override;
};
