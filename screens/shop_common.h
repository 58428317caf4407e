// What the ball and shooter shop pages share: the item records of their templates, ownership
// and coins over the data store, and the look of the choose button and the video offer.
#pragma once

#include "screens/screen_fields.h"

#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace engine {
class Prefs;
class UiLoadContext;
}  // namespace engine

// One ball or shooter of a shop page (the template's records).
struct ShopItemInfo {
  int _RequiredCoins = 0;  // the price of an item that is not owned
  std::string _Details;    // the description shown
  int _UsageDetails = 0;   // kept for the template; not shown
};
using BallBuyInfo = ShopItemInfo;
using PlayerBuyInfo = ShopItemInfo;

namespace shop {

inline constexpr const char* kSelect = "Select";
inline constexpr const char* kSelected = "Selected";
inline constexpr const char* kUnlocked = "Unlocked";
inline constexpr const char* kInUse = " ";

// Checks a list of records [{"_RequiredCoins": n, "<detailsKey>": "..", "_UsageDetails": n}].
void CheckItems(const nlohmann::json& v, const std::string& field, engine::UiLoadContext& ctx, const char* detailsKey);
std::vector<ShopItemInfo> ReadItems(const nlohmann::json& v, const char* detailsKey);

int Coins(engine::Prefs& prefs);
void SetCoins(engine::Prefs& prefs, int coins);

// The video offer's parts: the button and what only decorates it.
struct VideoOffer {
  engine::Button* button = nullptr;
  std::vector<engine::GameObject*> parts;
  void Show(bool pShown) const;
};

void SetText(engine::Text* pText, const std::string& pValue);
void SetInteractable(engine::Button* pButton, bool pOn);
std::string PriceText(int pCoins);

}  // namespace shop
