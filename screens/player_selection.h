// PlayerSelection: the shooter shop "PlayerShop" (sub manager). One carousel page per shooter
// look of the scene, and a last page that offers nothing yet. The shooter of the page shown plays
// his "Tap" clip, the others "Idle". The choose button ("Buy") selects the shooter shown: both
// shooter keys are stored and every shooter model in the menu and in play is re-skinned at once.
// A shooter the store says is not owned is bought with its price in coins, or unlocked by a
// rewarded video when the ads glue offers one.
#pragma once

#include "screens/hoop_screen.h"
#include "screens/screen_fields.h"
#include "screens/shop_common.h"

#include "engine/ui/button.h"
#include "engine/ui/text.h"

#include <string>
#include <vector>

namespace engine {
class Animation;
}
class HorizontalScrollSnap;

class PlayerSelection : public HoopScreen {
 public:
  static engine::Ref<PlayerSelection> _instance;
  PlayerSelection();

  int _iPlayerIndex = 0;       // the page shown; set by the carousel
  int _iNumberOfPlayers = 5;   // pages, the last of which offers nothing
  std::vector<PlayerBuyInfo> _PlayerInfo;
  std::vector<engine::Ref<engine::Animation>> _PlayerAnimation;
  engine::Ref<engine::Text> _TeCoins, _TePlayerDetails, _TeBuyTextChange, _TeCost;
  engine::Ref<engine::Button> _BBuyButton;
  engine::Ref<engine::Button> _BuWatchVideo;
  engine::ObjectRef _Watch, _VideoSymbl, _WatchText, _OrText;
  engine::Ref<HorizontalScrollSnap> _ScrollSnap;
  engine::ObjectRef _GoSelectedMark;  // a tick on the choose button while it shows the item in use
  std::string mPlayerString, mUsesString;

  static const ScreenFields<PlayerSelection>& Fields();

  // Shooters that can be chosen: the scene's shooter count when it gives one, else every page
  // but the last.
  int ChoosableCount() const;
  bool IsOwned(int pPlayer) const;
  int SelectedPlayer() const;

  // Plays "Tap" on the model of page pValue and "Idle" on the others, then fills the page
  // (called by the carousel after it set _iPlayerIndex).
  void ChangePlayerAnimation(int pValue);
  void BuyOrSelect();
  // The ads glue: the video for the shooter shown was watched; he is unlocked and chosen.
  void OnWatchVideoSuccessForPlayer();
  // The same for shooter pPlayer, the one shown when the video was asked for.
  void OnWatchVideoSuccessForPlayer(int pPlayer);

  void start() override;

 protected:
  void OnItem(const std::string& pName) override;
  void OnBack() override;
  void onDestroy() override;

 private:
  void PlayClips(int pPage);
  void ChoosePlayer(int pPlayer);
  void ShowSelectedState();
  void ShowStatus(int pPlayer);
  shop::VideoOffer Offer() const;
  void LeavePlayerShop();
};
