// Paying coins from a rewards screen: the hub credits the whole amount to the store at once,
// then the screen's flying text (if the screen still shows it) flies from where the reward was
// won to the screen's coin counter, showing the amount credited, and the counter counts up.
#pragma once

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace rewards {

inline constexpr float kCoinFlightSpeed = 12.0f;

// Any of the screen parts may be gone (the screen closed): the coins are credited all the same.
void GrantCoins(int pAmount, int pSteps, engine::Text* pFlying, engine::RectTransform* pFrom, engine::Text* pCounter);

}  // namespace rewards
