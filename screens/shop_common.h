// What the ball and shooter shop pages share: the item records of their templates, ownership
// and coins over the data store, the look of the choose button and the video offer, and
// ShopSelection, the base of both pages (the page's states, buying, choosing, the video reward,
// the buttons and leaving).
#pragma once

#include "screens/screen_fields.h"
#include "screens/shop_video.h"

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
class HorizontalScrollSnap;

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

// The base of the ball and shooter shop pages. One carousel page per item; the page shown is
// _iPlayerIndex (set by the carousel). An owned item's choose button ("Buy") selects it; one
// the store says is not owned is bought with its price in coins (refused with too few) or
// unlocked by a rewarded video when the ads glue offers one.
class ShopSelection : public HoopScreen {
 public:
  int _iPlayerIndex = 0;  // the page shown; set by the carousel
  engine::Ref<engine::Text> _TeCoins, _TeBuyTextChange;
  engine::Ref<engine::Button> _BBuyButton;
  engine::Ref<engine::Button> _BuWatchVideo;
  engine::Ref<HorizontalScrollSnap> _ScrollSnap;
  engine::ObjectRef _GoSelectedMark;  // a tick on the choose button while it shows the item in use
  float _fBuyXWithOffer = 0;          // the choose button's x while the video offer shows beside it

  // Items that can be chosen (pages past them offer nothing).
  virtual int ChoosableCount() const = 0;
  bool IsOwned(int pItem) const;
  // The choose button: selects the item shown (buying it first when it is not owned).
  void BuyOrSelect();
  // The ads glue: the video for item pItem (the one shown when it was asked for) was watched;
  // the item is unlocked and chosen.
  void OnVideoReward(int pItem);

  void start() override;

 protected:
  // The template fields both pages have, under the same names.
  template <typename S>
  static void AddSharedFields(ScreenFields<S>& pFields);

  // What a page kind provides.
  virtual const char* LogName() const = 0;   // "BallSelection"
  virtual const char* ItemWord() const = 0;  // "ball"
  virtual std::string OwnedKey(int pItem) const = 0;
  virtual int SelectedItem() const = 0;
  virtual const std::vector<ShopItemInfo>& Items() const = 0;
  virtual engine::Text* StatusText() const = 0;  // "Unlocked", the price, or " " for the item in use
  virtual shop::VideoOffer Offer() const = 0;
  virtual ShopVideoOffer::Purpose VideoPurpose() const = 0;
  // The page's slot in the scene's ObjectCollection (null without a scene).
  virtual engine::Ref<engine::Component>* CollectionSlot() const = 0;
  // Stores the choice and re-skins the menu and play; the page's look follows.
  virtual void Choose(int pItem) = 0;
  // Fills the page of item pItem (what the carousel calls).
  virtual void ShowPage(int pItem) = 0;
  // The page shows the item in use (the ball page re-applies its material).
  virtual void OnInUseShown() {}
  // The kind's own start, after the shared one.
  virtual void StartPage() {}

  // The choose button and status line of item pItem: marks item 0 owned the first time its page
  // shows, then the in-use, select or buy state (with the video offer for an item not owned).
  void ShowItemState(int pItem);
  void ShowSelectedState();
  // Shows or hides the video offer; the choose button makes room for it.
  void ShowOffer(bool pShown);
  void ChooseItem(int pItem);

  void OnItem(const std::string& pName) override;
  void OnBack() override;
  void onDestroy() override;

 private:
  void ShowStatus(int pItem);
  void LeaveShop();
  void Unregister();

  bool mbBuyAtRest = true;
  float mfBuyRestX = 0;
};

template <typename S>
void ShopSelection::AddSharedFields(ScreenFields<S>& pFields) {
  using Text = engine::Ref<engine::Text>;
  using Button = engine::Ref<engine::Button>;
  pFields.ref("_TeCoins", static_cast<Text S::*>(&ShopSelection::_TeCoins))
      .ref("_TeBuyTextChange", static_cast<Text S::*>(&ShopSelection::_TeBuyTextChange))
      .ref("_BBuyButton", static_cast<Button S::*>(&ShopSelection::_BBuyButton))
      .ref("_BuWatchVideo", static_cast<Button S::*>(&ShopSelection::_BuWatchVideo))
      .ref("_ScrollSnap", static_cast<engine::Ref<HorizontalScrollSnap> S::*>(&ShopSelection::_ScrollSnap))
      .object("_GoSelectedMark", static_cast<engine::ObjectRef S::*>(&ShopSelection::_GoSelectedMark))
      .number("_fBuyXWithOffer", static_cast<float S::*>(&ShopSelection::_fBuyXWithOffer));
}
