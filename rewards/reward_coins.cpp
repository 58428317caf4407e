/*
 * Credits a reward and starts its flying text. With a hub, the new total and the animation are
 * handed to it together; without one, the total is written straight to the store. Missing screen
 * parts cost the animation, not the coins.
 */
#include "rewards/reward_coins.h"

#include "gameplay/data_handler.h"
#include "gameplay/hud/gui_handler.h"
#include "gui/curve_animations.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

#include <string>

namespace rewards {

namespace {

engine::RectTransform* RectOf(engine::Text* pText) {
  return pText ? pText->gameObject().getComponent<engine::RectTransform>() : nullptr;
}

}  // namespace

void GrantCoins(int pAmount, int pSteps, engine::Text* pFlying, engine::RectTransform* pFrom, engine::Text* pCounter) {
  if (pAmount <= 0) return;
  DataHandler* data = DataHandler::_instance.get();
  if (!data) {
    engine::log::warningf("Rewards: no data handler; {} coins could not be credited", pAmount);
    return;
  }
  engine::RectTransform* flying = RectOf(pFlying);
  // Blanked so that an amount from an earlier flight does not show at the start position.
  if (flying) {
    pFlying->gameObject().setActive(true);
    pFlying->setText(" ");
    if (pFrom) flying->setPosition(pFrom->position());
  }
  const int stored = data->_TotalCoins();
  GUIHandler* hub = GUIHandler::_sinstance.get();
  if (!hub) {
    // No hub to count up: the store gets the coins all the same.
    data->_TotalCoins(stored + pAmount);
    engine::log::infof("Coins: +{} credited, {} stored", pAmount, data->_TotalCoins());
    return;
  }
  AnimationWithCurves_UI* pulse = pCounter ? pCounter->gameObject().getComponent<AnimationWithCurves_UI>() : nullptr;
  // The hub gets totals, not the increment: with 500 stored and 20 won, it is given 520 as target
  // and 500 as start.
  hub->TextMoveing(flying, RectOf(pCounter), kCoinFlightSpeed, stored + pAmount, stored, pulse, pSteps);
  if (pFlying) pFlying->setText("+" + std::to_string(pAmount));
}

}  // namespace rewards
