// PlayerSelection: the shooter shop "PlayerShop" (sub manager). One carousel page per shooter
// look of the scene, and a last page that offers nothing yet. The shooter of the page shown plays
// his "Tap" clip, the others "Idle". The choose button ("Buy") selects the shooter shown: both
// shooter keys are stored and every shooter model in the menu and in play is re-skinned at once.
// A shooter the store says is not owned is bought with its price in coins, or unlocked by a
// rewarded video when the ads glue offers one. What the page does beyond its shooters is
// ShopSelection's (shop_common.h).
#pragma once

#include "screens/shop_common.h"

#include "engine/ui/text.h"

#include <string>
#include <vector>

namespace engine {
class Animation;
}

class PlayerSelection : public ShopSelection {
 public:
  static engine::Ref<PlayerSelection> _instance;
  PlayerSelection();

  int _iNumberOfPlayers = 5;   // pages, the last of which offers nothing
  std::vector<PlayerBuyInfo> _PlayerInfo;
  std::vector<engine::Ref<engine::Animation>> _PlayerAnimation;
  engine::Ref<engine::Text> _TePlayerDetails, _TeCost;
  engine::ObjectRef _Watch, _VideoSymbl, _WatchText, _OrText;
  std::string mPlayerString, mUsesString;

  static const ScreenFields<PlayerSelection>& Fields();

  // Shooters that can be chosen: the scene's shooter count when it gives one, else every page
  // but the last.
  int ChoosableCount() const override;
  int SelectedPlayer() const;

  // Plays "Tap" on the model of page pValue and "Idle" on the others, then fills the page
  // (called by the carousel after it set _iPlayerIndex).
  void ChangePlayerAnimation(int pValue);
  // The ads glue: the video for the shooter shown was watched; he is unlocked and chosen.
  void OnWatchVideoSuccessForPlayer() { OnVideoReward(_iPlayerIndex); }
  // The same for shooter pPlayer, the one shown when the video was asked for.
  void OnWatchVideoSuccessForPlayer(int pPlayer) { OnVideoReward(pPlayer); }

 protected:
  const char* LogName() const override { return "PlayerSelection"; }
  const char* ItemWord() const override { return "shooter"; }
  std::string OwnedKey(int pItem) const override;
  int SelectedItem() const override { return SelectedPlayer(); }
  const std::vector<ShopItemInfo>& Items() const override { return _PlayerInfo; }
  engine::Text* StatusText() const override { return _TeCost.get(); }
  shop::VideoOffer Offer() const override;
  ShopVideoOffer::Purpose VideoPurpose() const override { return ShopVideoOffer::Purpose::Player; }
  engine::Ref<engine::Component>* CollectionSlot() const override;
  void Choose(int pItem) override;
  void ShowPage(int pItem) override { ChangePlayerAnimation(pItem); }
  void StartPage() override;

 private:
  void PlayClips(int pPage);
};
