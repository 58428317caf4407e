// Grants the starting coins: on the first start of the app (no "Coins" stored yet) the
// store gets 500 coins; later starts leave the coins alone.
#pragma once

#include "engine/core/component.h"

class DefaultCoins : public engine::Component {
 public:
  static constexpr int kStartingCoins = 500;

 protected:
  void awake() override;
};
