#include "screens/shop_common.h"

#include "screens/shop_video.h"

#include "gameplay/data_handler.h"
#include "gameplay/pref_keys.h"

#include "engine/core/prefs.h"
#include "engine/ui/ui_template.h"

namespace {
ShopVideoOffer* gOffer = nullptr;
}

void ShopVideoOffer::Install(ShopVideoOffer* pOffer) { gOffer = pOffer; }
ShopVideoOffer* ShopVideoOffer::Installed() { return gOffer; }

namespace shop {

void CheckItems(const nlohmann::json& v, const std::string& field, engine::UiLoadContext& ctx, const char* detailsKey) {
  const engine::UiFields& f = ctx.fields;
  const nlohmann::json& list = f.array(v, field);
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string one = engine::UiFields::index(field, i);
    f.object(list[i], one);
    f.allowOnly(list[i], one, {"_RequiredCoins", detailsKey, "_UsageDetails"});
    if (f.integer(list[i], one, "_RequiredCoins", 0) < 0) f.fail(engine::UiFields::join(one, "_RequiredCoins"), "must not be negative");
    f.text(list[i], one, detailsKey, "");
    f.integer(list[i], one, "_UsageDetails", 0);
  }
}

std::vector<ShopItemInfo> ReadItems(const nlohmann::json& v, const char* detailsKey) {
  std::vector<ShopItemInfo> out;
  for (const nlohmann::json& e : v) {
    ShopItemInfo info;
    info._RequiredCoins = e.value("_RequiredCoins", 0);
    info._Details = e.value(detailsKey, std::string());
    info._UsageDetails = e.value("_UsageDetails", 0);
    out.push_back(std::move(info));
  }
  return out;
}

int Coins(engine::Prefs& prefs) {
  if (DataHandler* d = DataHandler::_instance.get()) return d->_TotalCoins();
  return prefs.getInt(PrefKeys::Coins);
}

void SetCoins(engine::Prefs& prefs, int coins) {
  if (DataHandler* d = DataHandler::_instance.get()) d->_TotalCoins(coins);
  else prefs.setInt(PrefKeys::Coins, coins);
}

void VideoOffer::Show(bool pShown) const {
  if (button) {
    button->setInteractable(pShown);
    button->gameObject().setActive(pShown);
  }
  for (engine::GameObject* p : parts)
    if (p) p->setActive(pShown);
}

void SetText(engine::Text* pText, const std::string& pValue) {
  if (pText) pText->setText(pValue);
}

void SetInteractable(engine::Button* pButton, bool pOn) {
  if (pButton) pButton->setInteractable(pOn);
}

std::string PriceText(int pCoins) { return std::to_string(pCoins) + " coins"; }

}  // namespace shop
